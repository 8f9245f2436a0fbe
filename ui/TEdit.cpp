#include "TEdit.h"

#include "TextCodec1251.h"

#include <QFocusEvent>
#include <QValidator>

namespace tavrin {
namespace {

// Judges each change the user makes against the text the edit last held, so that a
// longer text placed by loading may still be shortened but never lengthened.
class TypedTextValidator : public QValidator {
public:
    TypedTextValidator(TEdit* edit, int maxChars)
        : QValidator(edit), edit_(edit), maxChars_(maxChars), heldLength_(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { heldLength_ = text.size(); });
    }

    State validate(QString& text, int&) const override
    {
        // Qt lets typing through unchecked after a rejected text, so a placed text must pass.
        if (edit_->IsPlacing())
            return Acceptable;
        if (!IsCp1251(text))
            return Invalid;
        if (text.size() > maxChars_ && text.size() > heldLength_)
            return Invalid;
        return Acceptable;
    }

private:
    const TEdit* edit_;
    int maxChars_;
    qsizetype heldLength_;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { }

void TEdit::LimitTypedText(int maxChars) { setValidator(new TypedTextValidator(this, maxChars)); }

void TEdit::Place(const QString& text)
{
    placing_ = true;
    setText(text);
    placing_ = false;
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu, the menu bar taken with Alt or a switch to another window
    // leaves the focus where it was.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason && reason != Qt::ActiveWindowFocusReason)
        emit Exit();
}

}  // namespace tavrin
