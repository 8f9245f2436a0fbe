/*
 * Polls every 5 ms for the application's active modal widget and answers it as a user would: a
 * message box is recorded, handed to onBox, then closed with OK if it has one and is still shown;
 * any other dialog goes to onDialog, or is rejected when none is set.
 */
#include "ModalWatcher.h"

#include <QApplication>
#include <QPushButton>

namespace tavrin::test {

ModalWatcher::ModalWatcher()
{
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Look);
    timer_.start(5);
}

void ModalWatcher::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The looking_ guard stops re-entry, since onBox or onDialog may run a nested event loop in
    // which this timer fires again while the same window is still up.
    if (looking_ || modal == nullptr || !modal->isVisible())
        return;
    looking_ = true;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->detailedText(), box->informativeText()});
        if (onBox)
            onBox(box);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok); ok && box->isVisible())
            ok->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (onDialog)
            onDialog(dialog);
        else
            dialog->reject();
    }
    looking_ = false;
}

}  // namespace tavrin::test
