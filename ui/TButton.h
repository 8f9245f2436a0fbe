#pragma once
// A push button that Enter presses while it has the focus, as Space does, the way a
// Windows button takes Enter, without becoming its window's default button: Enter
// elsewhere in the window (in a log, say) presses nothing.

#include <QPushButton>

namespace tavrin {

class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavrin
