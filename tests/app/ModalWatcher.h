#pragma once
// Answers the modal windows that a command opens, as the user would: every
// message box is recorded and dismissed with OK; any other modal dialog goes
// to onDialog (rejected when none is set).

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QTimer>

namespace tavrin::test {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QString details;  // the "Подробнее" part, empty when the box has none
    QString informative;  // the paragraph below the text, empty when the box has none
};

class ModalWatcher : public QObject {
public:
    ModalWatcher();

    std::vector<SeenBox> boxes;
    std::function<void(QMessageBox*)> onBox;  // runs while the box is up, before OK (if it has one and is still up)
    std::function<void(QDialog*)> onDialog;  // runs on each look while the dialog is up

private:
    void Look();

    QTimer timer_;
    bool looking_ = false;
};

}  // namespace tavrin::test
