/*
 * Without wheel focus, the wheel can't focus this combo box; unfocused, it ignores wheel events so
 * they go to its parent.
 */
#include "TComboBox.h"

#include <QWheelEvent>

namespace tavrin {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

}  // namespace tavrin
