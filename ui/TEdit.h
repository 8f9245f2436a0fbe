#pragma once
// A single-line edit that reports losing the focus (the page's "Exit" handlers)
// and can limit what the user types, as the pages' edits need.

#include <QLineEdit>

namespace tavrin {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Bounds what the user types or pastes to maxChars Windows-1251 characters: of a
    // paste, the characters the code page lacks are dropped and what fits is kept; a
    // keystroke that does not fit or that the code page lacks changes nothing. Text
    // placed by Place is shown whole.
    void LimitTypedText(int maxChars);

    // Shows a text that the program holds, whatever its length, raising the change
    // event when it differs from the shown one.
    void Place(const QString& text);

    bool IsPlacing() const { return placing_; }

signals:
    // The focus moved to another control of the same window (not to its menu bar).
    void Exit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool placing_ = false;
};

}  // namespace tavrin
