#pragma once
// Drives widgets as a user would: key presses one character at a time, focus moves
// between controls, mouse clicks. The host window is shown and active, so focus
// changes deliver real focus events.

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <memory>

namespace tavrin::test {

class UiHost {
public:
    // Places the page in a shown, active window beside a spare edit to move the focus to.
    explicit UiHost(QWidget* page);
    ~UiHost();

    bool IsActive() const;

    template <typename T> T* Find(const char* name) const
    {
        T* found = host_->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control named %s", name);
        return found;
    }

    // Gives the edit the focus, then moves it elsewhere.
    void Leave(QLineEdit* edit);

private:
    std::unique_ptr<QWidget> host_;
    QLineEdit* elsewhere_;
};

// Types each character as its own key press and release, Cyrillic included.
void Type(QWidget* widget, const QString& text);

// Selects the edit's whole text, as Ctrl+A does, so that typing replaces it.
void SelectAll(QWidget* widget);

void Press(QWidget* widget, Qt::Key key);

// A left click in the middle of the widget.
void Click(QWidget* widget);

// Turns the mouse wheel over the middle of the widget by whole notches (positive: away
// from the user); the event goes to the control under the pointer, as the platform sends it.
void TurnWheel(QWidget* widget, int notches);

}  // namespace tavrin::test
