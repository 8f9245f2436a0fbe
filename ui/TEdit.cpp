#include "TEdit.h"

#include "TextCodec1251.h"

#include <algorithm>
#include <utility>

#include <QFocusEvent>
#include <QValidator>

namespace tavrin {
// Judges each change the user makes against the text the edit last held. Of what the
// change inserts, characters that Windows-1251 lacks are dropped and the rest is kept as
// far as the limit allows, as a Windows edit keeps the start of a pasted text. A longer
// text placed by loading may still be shortened or changed, but never lengthened.
//
// A change to be cut down is refused, which takes it back out of the undo history, and
// made again cut once the edit has handled the event that made it (or, for a change made
// outside the edit's events, on the event loop's next turn): the cut change is then one
// step that Ctrl+Z undoes, as any other. Qt would otherwise drop the whole history.
class TEdit::LimitValidator : public QValidator {
public:
    LimitValidator(TEdit* edit, int maxChars) : QValidator(edit), edit_(edit), maxChars_(maxChars), held_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
    }

    State validate(QString& text, int& cursor) const override
    {
        // Qt lets typing through unchecked after a rejected text, so a placed text must pass.
        if (edit_->IsPlacing())
            return Acceptable;
        // The change replaced one run of the held text by what ends at the cursor.
        qsizetype tail = 0;
        const qsizetype tailLimit = std::min(text.size() - cursor, held_.size());
        while (tail < tailLimit && text[text.size() - 1 - tail] == held_[held_.size() - 1 - tail])
            ++tail;
        qsizetype head = 0;
        const qsizetype headLimit = std::min(text.size(), held_.size()) - tail;
        while (head < headLimit && text[head] == held_[head])
            ++head;
        const QString inserted = text.mid(head, text.size() - head - tail);

        const qsizetype room = std::max<qsizetype>(maxChars_, held_.size()) - head - tail;
        QString kept;
        for (QChar ch : inserted) {
            if (kept.size() >= room)
                break;
            if (!ch.isSurrogate() && IsCp1251(QString(ch)))
                kept += ch;
        }
        if (kept == inserted)
            return Acceptable;
        if (held_.left(head) + kept + held_.right(tail) != held_) {
            edit_->cutChange_ = CutChange{int(head), int(held_.size() - head - tail), kept};
            QMetaObject::invokeMethod(edit_, &TEdit::MakeCutChange, Qt::QueuedConnection);
        }
        return Invalid;
    }

private:
    TEdit* edit_;
    int maxChars_;
    QString held_;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { }

void TEdit::LimitTypedText(int maxChars) { setValidator(new LimitValidator(this, maxChars)); }

bool TEdit::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    MakeCutChange();
    return handled;
}

void TEdit::MakeCutChange()
{
    if (!cutChange_)
        return;
    const CutChange change = *std::exchange(cutChange_, std::nullopt);
    setSelection(change.start, change.length);
    insert(change.kept);
}

void TEdit::Place(const QString& text)
{
    placing_ = true;
    setText(text);
    placing_ = false;
}

void TEdit::SettleFocused(const QWidget* widget)
{
    if (auto* edit = qobject_cast<TEdit*>(widget->window()->focusWidget()))
        edit->Settle();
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
