// "Вернуть прежнюю конфигурацию": every command that replaces the window's whole
// configuration can be undone, the last 20 of them, newest first; the edits keep
// their own Ctrl+Z.

#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QTest>
#include <QTreeWidget>

#include "AppWithDevicesFixture.h"
#include "ConfigFile.h"
#include "TestFiles.h"

namespace tavrin::test {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

class UndoTest : public AppWithDevicesFixture {
public:
    // For the table of replacements below.
    using AppFixture::Action;
    using AppFixture::AnswerFileDialog;
    using AppFixture::form;
    using AppWithDevicesFixture::AddDevice;

    std::string FilePath(const char* name) const { return Utf8(dir.Path() / name); }

    // Ctrl+Alt+Z where the window's focus is, as the user presses it. The offscreen
    // platform may leave a closed file dialog the active window.
    void PressUndoKeys()
    {
        QApplication::setActiveWindow(form.get());
        QWidget* focus = form->focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    }

    QString Note() const { return Find<QLabel>("UndoNote")->text(); }
    QLineEdit* CallDuration() const { return Edit(Find("Frame31"), "Edit1"); }

    // "Журнал...", its newest entry opened.
    void OpenNewestJournalEntry()
    {
        watcher.onDialog = [](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>("JournalList");
            ASSERT_NE(list, nullptr);
            list->setCurrentItem(list->topLevelItem(0));
            dialog->findChild<QDialogButtonBox*>("JournalButtons")->button(QDialogButtonBox::Open)->click();
        };
        Action("N16")->trigger();
        watcher.onDialog = nullptr;
    }
};

struct Replacement {
    const char* name;
    std::function<void(UndoTest&)> prepare;  // before the user's edit
    std::function<void(UndoTest&)> replace;
    DeviceConfig (*result)();
    bool earlierLeft;  // the preparation replaced the configuration too
};

void PrintTo(const Replacement& replacement, std::ostream* out) { *out << replacement.name; }

class ReplacementUndoTest : public UndoTest, public ::testing::WithParamInterface<Replacement> { };

const Replacement kReplacements[] = {
    {"Defaults", [](UndoTest&) {}, [](UndoTest& t) { t.Action("N15")->trigger(); }, DefaultConfig, false},
    {"Open", [](UndoTest& t) { SaveConfigFile(t.FilePath("customer.bin"), UnlikeDefaults()); },
        [](UndoTest& t) {
            t.AnswerFileDialog(QString::fromStdString(t.FilePath("customer.bin")));
            t.Action("N2")->trigger();
        },
        UnlikeDefaults, false},
    {"DroppedOrNamedFile", [](UndoTest& t) { SaveConfigFile(t.FilePath("customer.bin"), UnlikeDefaults()); },
        [](UndoTest& t) { t.form->OpenFile(QString::fromStdString(t.FilePath("customer.bin"))); }, UnlikeDefaults,
        false},
    {"Read", [](UndoTest& t) { t.AddDevice(1, MakeArray(UnlikeDefaults())); },
        [](UndoTest& t) { t.Action("N12")->trigger(); }, UnlikeDefaults, false},
    {"JournalOpen",
        [](UndoTest& t) {
            t.AddDevice(1, MakeArray(UnlikeDefaults()));
            t.Action("N12")->trigger();
        },
        [](UndoTest& t) { t.OpenNewestJournalEntry(); }, UnlikeDefaults, true},
};

TEST_P(ReplacementUndoTest, TheConfigurationBeforeComesBack)
{
    const Replacement& replacement = GetParam();
    StartWindow();
    EXPECT_FALSE(Action("N17")->isEnabled());
    replacement.prepare(*this);
    ClickNode(0);
    Type(CallDuration(), "45");
    const DeviceConfig edited = Config();
    ASSERT_EQ(edited.call_long, 45);

    replacement.replace(*this);
    ASSERT_TRUE(watcher.boxes.empty());
    ASSERT_EQ(Config(), replacement.result());
    EXPECT_EQ(Note(), Text("Прежнюю конфигурацию можно вернуть: Ctrl+Alt+Z"));
    EXPECT_TRUE(Action("N17")->isEnabled());

    PressUndoKeys();
    EXPECT_EQ(Config(), edited);
    EXPECT_EQ(CallDuration()->text(), "45");
    EXPECT_EQ(Action("N17")->isEnabled(), replacement.earlierLeft);
    EXPECT_EQ(Note(),
        replacement.earlierLeft ? Text("Прежняя конфигурация возвращена; ещё раньше: Ctrl+Alt+Z")
                                : Text("Прежняя конфигурация возвращена"));
}

INSTANTIATE_TEST_SUITE_P(EachReplacement, ReplacementUndoTest, ::testing::ValuesIn(kReplacements),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.name); });

// 25 files opened one after another: the configurations before the last 20 come back,
// newest first, and no more.
TEST_F(UndoTest, TheLast20ComeBackNewestFirst)
{
    StartWindow();
    for (int i = 0; i < 25; ++i) {
        DeviceConfig config = DefaultConfig();
        config.call_long = 100 + i;
        const std::string path = FilePath(("file" + std::to_string(i) + ".bin").c_str());
        SaveConfigFile(path, config);
        form->OpenFile(QString::fromStdString(path));
        ASSERT_EQ(Config().call_long, 100 + i);
    }
    // Before file 24 the window held file 23, and so on down to file 4.
    for (int i = 23; i >= 4; --i) {
        ASSERT_TRUE(Action("N17")->isEnabled()) << i;
        Action("N17")->trigger();
        EXPECT_EQ(Config().call_long, 100 + i);
        EXPECT_EQ(CallDuration()->text(), QString::number(100 + i));
    }
    EXPECT_FALSE(Action("N17")->isEnabled());
    PressUndoKeys();
    EXPECT_EQ(Config().call_long, 104);
}

// In an edit Ctrl+Z undoes the typing, and Ctrl+Alt+Z the replacement.
TEST_F(UndoTest, TheEditsKeepTheirOwnUndo)
{
    StartWindow();
    Action("N15")->trigger();
    const DeviceConfig defaults = Config();
    QLineEdit* duration = CallDuration();
    duration->setFocus();
    duration->selectAll();
    QTest::keyClicks(duration, "7");
    ASSERT_EQ(Config().call_long, 7);

    QTest::keyClick(duration, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(duration->text(), QString::number(defaults.call_long));
    EXPECT_EQ(Config(), defaults);
    EXPECT_TRUE(Action("N17")->isEnabled());

    PressUndoKeys();
    EXPECT_FALSE(Action("N17")->isEnabled());
    EXPECT_EQ(Note(), Text("Прежняя конфигурация возвращена"));
}

}  // namespace
}  // namespace tavrin::test
