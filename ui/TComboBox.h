#pragma once
// A combo box that the mouse wheel changes only while it has the focus, as a Windows
// combo box does: a wheel turned over it on the way elsewhere neither takes the focus
// nor changes the value.

#include <QComboBox>

namespace tavrin {

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tavrin
