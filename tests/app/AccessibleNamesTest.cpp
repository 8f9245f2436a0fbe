// What a screen reader says for each control of the window, its two pages and the
// search window: every control has a name, from the label beside it or its hint,
// and no two controls of one page share a name.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>

#include "AppFixture.h"
#include "PageParts.h"

namespace tavrin::test {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// What a screen reader says a control is. Qt on Linux gives a combo box its value as
// its name, and names it by the relation to its label instead.
QString AccessibleName(QObject* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    if (accessible->role() == QAccessible::ComboBox) {
        const auto labels = accessible->relations(QAccessible::Label);
        if (!labels.isEmpty())
            return page_parts::AccessibleText(labels.first().first->text(QAccessible::Name));
    }
    return accessible->text(QAccessible::Name);
}

bool IsControl(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
        qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget);
}

// The controls shown in this part of its window, leaving out those inside the parts
// given (each page is a part of its own), and an editable combo box's own edit, which
// is the combo box to the user.
std::vector<QWidget*> Controls(QWidget* part, const std::vector<QWidget*>& without = {})
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : part->findChildren<QWidget*>()) {
        if (!IsControl(widget) || widget->window() != part->window() || !widget->isVisibleTo(part->window()))
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget()); combo && widget == combo->lineEdit())
            continue;
        bool inside = false;
        for (QWidget* other : without)
            inside = inside || other->isAncestorOf(widget);
        if (!inside)
            controls.push_back(widget);
    }
    return controls;
}

void ExpectNamedOnce(const char* part, const std::vector<QWidget*>& controls)
{
    EXPECT_GE(controls.size(), 3u) << part;
    std::map<QString, QString> named;  // name -> the control's object name
    for (QWidget* control : controls) {
        const QString name = AccessibleName(control);
        EXPECT_FALSE(name.isEmpty()) << part << ": " << control->objectName().toStdString() << " "
                                     << control->metaObject()->className();
        const auto [at, added] = named.emplace(name, control->objectName());
        EXPECT_TRUE(added || name.isEmpty()) << part << ": " << name.toStdString() << " names "
                                             << at->second.toStdString() << " and "
                                             << control->objectName().toStdString();
    }
}

using AccessibleNamesTest = AppFixture;

TEST_F(AccessibleNamesTest, EveryControlOfEveryPageHasANameOfItsOwn)
{
    TForm1& window = StartWindow();
    QWidget* general = Find("Frame31");
    QWidget* input = Find("Frame41");
    ExpectNamedOnce("window", Controls(&window, {general, input}));
    ExpectNamedOnce("Общие", Controls(general));
    ClickNode(2);
    ExpectNamedOnce("Вход 1", Controls(input));

    watcher.onDialog = [&](QDialog* search) {
        ExpectNamedOnce("Автоопределение", Controls(search));
        search->reject();
    };
    MissingPort(1);
    Action("N14")->trigger();
}

struct Named {
    const char* page;  // its object name; nullptr: the window itself
    const char* control;
    const char* name;
};

TEST_F(AccessibleNamesTest, ControlsAreNamedByTheirLabelsAndHints)
{
    StartWindow();
    ClickNode(2);
    const Named names[] = {
        {nullptr, "ToolButton1", "Открыть файл конфигурации"},
        {nullptr, "ToolButton2", "Сохранить файл конфигурации"},
        {nullptr, "BitBtn2", "Записать"},
        {nullptr, "TreeView1", "Страницы настроек"},
        {"Frame31", "nmb3", "Разрешенный номер 1"},
        {"Frame31", "nmb1", "Разрешенный номер 3"},
        {"Frame31", "CheckBox6", "Номер 1 для дозвона и SMS"},
        {"Frame31", "CheckBox4", "Номер 3 для дозвона и SMS"},
        {"Frame31", "Edit1", "Длительность вызова(с)"},
        {"Frame31", "Edit2", "Время неактивного состояния  при включении, с"},
        {"Frame41", "ComboBox1", "Уровень на входе (норма)"},
        {"Frame41", "Edit2", "Время усреднения состояния датчика, мс"},
        {"Frame41", "Edit1", "Текст сообщения (не более 15 символов)"},
        {"Frame41", "CheckBox1", "Использовать сигнал 1"},
    };
    for (const Named& named : names) {
        QWidget* page = named.page ? Find(named.page) : form.get();
        auto* control = page->findChild<QWidget*>(named.control);
        ASSERT_NE(control, nullptr) << named.control;
        EXPECT_EQ(AccessibleName(control), Text(named.name)) << named.control;
    }
    EXPECT_EQ(Find("Frame41")->findChild<QComboBox*>("ComboBox1")->accessibleName(), Text("Уровень на входе (норма)"));
    // The spin buttons' arrows, after the field that they step.
    const QList<QAbstractButton*> arrows = Find("Frame31")->findChild<QWidget*>("UpDown1")->findChildren<QAbstractButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QStringList arrowNames{AccessibleName(arrows[0]), AccessibleName(arrows[1])};
    arrowNames.sort();
    EXPECT_EQ(arrowNames, QStringList({Text("Длительность вызова(с): больше"), Text("Длительность вызова(с): меньше")}));
}

}  // namespace
}  // namespace tavrin::test
