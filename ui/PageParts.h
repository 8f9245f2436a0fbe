#pragma once
// Building blocks that the settings pages place at fixed pixel positions: the font,
// group boxes, labels, edits with their spin buttons and check boxes.

#include "RecordFields.h"
#include "TUpDown.h"

#include <QString>

class QCheckBox;
class QFont;
class QGroupBox;
class QLabel;
class QWidget;

namespace tavrin {

class TEdit;

namespace page_parts {

constexpr int kEditHeight = 21;

// The font of the pages and of the program's small windows (DialogFont).
QFont PageFont();

// Draws this widget alone (not its children) in the classic Windows style: a group box
// with its caption in the frame's top line, a tree with connecting lines.
void DrawClassic(QWidget* widget);

// A group box spanning the page's 337 pixels at the given top, drawn classic; an empty
// title draws no caption.
QGroupBox* AddGroup(QWidget* page, const QString& title, int top, int height);

// The page's text beside a field's control, as the record's field description gives it.
template <class Type, class Record> QString LabelOf(Type Record::*member)
{
    return QString::fromUtf8(DescriptionOf(member).label);
}

// A number field's spin button: the limits and step of the field's range, and the keys and
// separator as the page's form has them.
template <class Record> TUpDown::Settings SpinOf(int32_t Record::*member, bool arrowKeys = true, bool thousands = true)
{
    const FieldRange& range = DescriptionOf(member).range;
    return {int16_t(range.min), int16_t(range.max), int16_t(range.step), arrowKeys, thousands};
}

// The most characters that a text field's edit takes.
template <class Record> int TextLimitOf(std::string Record::*member) { return DescriptionOf(member).range.max; }

// A label sized to its text, its top-left corner at (x, y).
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y);

// The label's text without its closing colon: the name a screen reader gives the control.
QString AccessibleText(const QString& label);

// The label beside a control names it for a screen reader (and is its buddy).
void NameAfterLabel(QLabel* label, QWidget* control);

TEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width, const QString& text);

// A spin button at the edit's right, holding the position that the edit's text shows;
// its arrows are named after the edit, which is named first.
TUpDown* AddUpDown(TEdit* edit, const char* name, const TUpDown::Settings& settings);

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y);

}  // namespace page_parts
}  // namespace tavrin
