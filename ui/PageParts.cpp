/*
 * Creates the widgets of a settings page at fixed pixel positions. Each one is parented to the
 * given widget, which then owns and deletes it. Labels and check boxes are sized to their text,
 * and edits get the fixed kEditHeight. A label's text, stripped of its colon, becomes the
 * accessible name of its control, and AddUpDown copies the edit's name onto the spin arrows.
 */
#include "PageParts.h"

#include "DesignFont.h"
#include "TEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

namespace tavrin::page_parts {
namespace {

constexpr int kGroupWidth = 337;

}  // namespace

QFont PageFont() { return DialogFont(); }

void DrawClassic(QWidget* widget)
{
    // When the style cannot be created, the widget keeps its current style. The style is parented
    // to the widget so that it is deleted with it.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        classic->setParent(widget);
        widget->setStyle(classic);
    }
}

QGroupBox* AddGroup(QWidget* page, const QString& title, int top, int height)
{
    auto* group = new QGroupBox(title, page);
    group->setGeometry(0, top, kGroupWidth, height);
    DrawClassic(group);
    return group;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// For example, " Port : " trims to "Port :", loses the colon to become "Port " and trims again to
// "Port".
QString AccessibleText(const QString& label)
{
    QString text = label.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

void NameAfterLabel(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(AccessibleText(label->text()));
}

TEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width, const QString& text)
{
    auto* edit = new TEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, width, kEditHeight);
    edit->setText(text);
    return edit;
}

TUpDown* AddUpDown(TEdit* edit, const char* name, const TUpDown::Settings& settings)
{
    // The spin button is placed beside the edit, in the edit's own parent.
    auto* upDown = new TUpDown(edit, settings, edit->parentWidget());
    upDown->setObjectName(QString::fromLatin1(name));
    upDown->NameArrows(edit->accessibleName());
    return upDown;
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->move(x, y);
    box->adjustSize();
    return box;
}

}  // namespace tavrin::page_parts
