#pragma once
// A single-line edit that reports losing the focus (the page's "Exit" handlers)
// and can limit what the user types, as the pages' edits need.

#include <optional>

#include <QLineEdit>

namespace tavrin {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Bounds what the user types or pastes to maxChars Windows-1251 characters: of a
    // paste, the characters the code page lacks are dropped and what fits is kept; a
    // keystroke that does not fit or that the code page lacks changes nothing. A cut
    // paste is undone as any other. Text placed by Place is shown whole.
    void LimitTypedText(int maxChars);

    // Shows a text that the program holds, whatever its length, raising the change
    // event when it differs from the shown one.
    void Place(const QString& text);

    bool IsPlacing() const { return placing_; }

    // Runs the exit handlers as leaving the edit would, the focus staying where it is.
    void Settle() { emit Exit(); }

    // Settles the edit that holds the focus of the widget's window, if an edit holds it.
    // Menus and tool buttons take no focus: a command that uses the record calls this
    // first, so that it uses what the page shows.
    static void SettleFocused(const QWidget* widget);

signals:
    // The focus moved to another control of the same window (not to its menu bar).
    void Exit();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class LimitValidator;

    // A change of the user's that the limit cuts down: the run of the held text it
    // replaces and what is kept of its insertion.
    struct CutChange {
        int start;
        int length;
        QString kept;
    };

    // Makes the cut change that the limit asked for, if any.
    void MakeCutChange();

    bool placing_ = false;
    std::optional<CutChange> cutChange_;
};

}  // namespace tavrin
