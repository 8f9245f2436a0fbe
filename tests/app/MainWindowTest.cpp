// The main window's start-up, port choice, page tree, menu, hints and exit.

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "AppFixture.h"
#include "ConfigFile.h"
#include "SettingsFile.h"
#include "TestFiles.h"
#include "TFrame3.h"
#include "TFrame4.h"

namespace tavrin::test {
namespace {

using MainWindowTest = AppFixture;

// Index i holds the check mark of port i + 1, in the order COM1 to COM4, as the port choice test
// builds its expectation.
std::vector<bool> PortChecks(TForm1& form)
{
    std::vector<bool> checks;
    for (const char* name : {"COM11", "COM21", "COM31", "COM41"})
        checks.push_back(form.findChild<QAction*>(name)->isChecked());
    return checks;
}

TEST_F(MainWindowTest, StartsOnTheGeneralPageWithTheSettingsFileValues)
{
    // call_long is written in hex; 0x1E must come back as 30, as checked below.
    WriteSettings("[Fields]\nN_2=123\ncall_long=0x1E\n");
    TForm1& window = StartWindow();

    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Tavrin v1.00"));
    // The central area plus the status bar's height is pinned to 478 by 469.
    EXPECT_EQ(window.centralWidget()->size() + QSize(0, Find<QStatusBar>("StatusBar1")->height()), QSize(478, 469));
    // Equal minimum and maximum sizes mean a fixed window, which is why no maximise button is
    // expected either.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(Find<QTreeWidget>("TreeView1")->selectedItems(), QList<QTreeWidgetItem*>{Node(0)});
    EXPECT_EQ(Node(0)->text(0), QString::fromUtf8("Общие"));
    EXPECT_FALSE(Node(1)->isExpanded());
    EXPECT_TRUE(Find("Frame31")->isVisible());
    EXPECT_FALSE(Find("Frame41")->isVisible());
    // The two pages share one position, so choosing a node swaps them in place.
    EXPECT_EQ(Find("Frame41")->pos(), Find("Frame31")->pos());
    EXPECT_EQ(CurrentChannel(), 0);
    EXPECT_EQ(Edit(Find("Frame31"), "nmb2")->text(), "123");
    EXPECT_EQ(Config().call_long, 30);

    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM1");
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "19200");
    EXPECT_EQ(PortChecks(window), (std::vector<bool>{true, false, false, false}));
}

// The menu and the status bar show from the start the port that a read opens.
TEST_F(MainWindowTest, TheRestoredPortIsShownAsTheOneTheCommandsOpen)
{
    // The port restored from settings points nowhere, so the read that follows fails with a box
    // naming COM3; that proves the shown port is the one the commands open.
    WriteSettings("[Programm Settings]\nPort Name=COM3\n");
    MissingPort(3);
    TForm1& window = StartWindow();
    EXPECT_EQ(PortChecks(window), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM3");

    Action("N12")->trigger();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Не удается открыть порт: COM3"));
}

TEST_F(MainWindowTest, PortChoiceChecksOneItemAndShowsItsName)
{
    TForm1& window = StartWindow();
    // Port 2 is chosen twice in a row: choosing the port already chosen must still leave exactly
    // that one checked.
    for (int port : {2, 2, 4, 1}) {
        // Action names are "COM", the port number, then "1"; port 2 gives "COM21".
        Action(qPrintable(QString("COM%1").arg(port) + "1"))->trigger();
        std::vector<bool> expected(4, false);
        expected[port - 1] = true;
        EXPECT_EQ(PortChecks(window), expected) << "COM" << port;
        EXPECT_EQ(PortName(), "COM" + std::to_string(port));
        EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QString("Port: COM%1").arg(port));
    }
}

// The chosen port alone carries a mark: the others are drawn alike, unmarked.
TEST_F(MainWindowTest, ThePortMenuMarksTheChosenPortAlone)
{
    StartWindow();
    auto* menu = Find<QMenu>("N7Menu");
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The menu is drawn into an image while open and then hidden; the checks work on that picture
    // alone.
    const QImage drawn = menu->grab().toImage();
    menu->hide();
    // The square at the left of the item's row, where a mark goes, inside the menu's
    // frame, which the first row and the left edge touch.
    auto square = [&](const char* item) {
        const QRect row = menu->actionGeometry(Action(item));
        // The square is inset 2 px from the row's top-left corner and its side is the row height
        // less 4; for a 22 px row that is an 18 by 18 square.
        return drawn.copy(row.x() + 2, row.y() + 2, row.height() - 4, row.height() - 4);
    };
    // Whether anything is drawn there.
    auto marked = [&](const char* item) {
        // A square counts as marked when any pixel differs from its top-left pixel.
        const QImage place = square(item);
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x)
                if (place.pixel(x, y) != place.pixel(0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(marked("COM11"));
    // "N14" carries no mark, which shows the check detects a mark rather than something every row
    // draws.
    EXPECT_FALSE(marked("N14"));
    for (const char* item : {"COM21", "COM31", "COM41"})
        EXPECT_NE(square(item), square("COM11")) << item;
    // All unchosen ports must be drawn identically, and each differently from the chosen one.
    EXPECT_EQ(square("COM21"), square("COM31"));
    EXPECT_EQ(square("COM21"), square("COM41"));
}

TEST_F(MainWindowTest, InputNodesShowTheInputPageAndSensorsKeepsIt)
{
    StartWindow();
    // The message is set before the click, so the page can only show it by reading the
    // configuration when node 4 is chosen; node 4 selects channel 3.
    Config().channel(3).message = "back door";
    ClickNode(4);
    EXPECT_FALSE(Find("Frame31")->isVisible());
    EXPECT_TRUE(Find("Frame41")->isVisible());
    EXPECT_EQ(CurrentChannel(), 3);
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "back door");

    // The configuration changes behind the page and then node 1 is chosen; the page and its old
    // text stay, so node 1 neither switches nor reloads the input page.
    Config().channel(3).message = "changed behind the page";
    ClickNode(1);
    EXPECT_TRUE(Find("Frame41")->isVisible());
    EXPECT_FALSE(Find("Frame31")->isVisible());
    EXPECT_EQ(CurrentChannel(), 3);
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "back door");

    ClickNode(0);
    EXPECT_TRUE(Find("Frame31")->isVisible());
    EXPECT_FALSE(Find("Frame41")->isVisible());
}

TEST_F(MainWindowTest, TheNodeUnderTheMouseIsHighlighted)
{
    StartWindow();
    QWidget* viewport = Find<QTreeWidget>("TreeView1")->viewport();
    const QRect sensors = Find<QTreeWidget>("TreeView1")->visualItemRect(Node(1));
    // Resting point for the mouse near the bottom of the viewport; the plain picture is taken with
    // the mouse here.
    const QPoint away(viewport->width() / 2, viewport->height() - 5);
    QTest::mouseMove(viewport, away);
    // The short waits give the hover highlight time to be painted before each grab.
    QTest::qWait(50);
    const QImage plain = viewport->grab().toImage();

    QTest::mouseMove(viewport, sensors.center());
    QTest::qWait(50);
    const QImage hot = viewport->grab().toImage();
    // Only the row under the mouse changes; the row of node 0 must stay as it was.
    EXPECT_NE(hot.copy(sensors), plain.copy(sensors));
    const QRect general = Find<QTreeWidget>("TreeView1")->visualItemRect(Node(0));
    EXPECT_EQ(hot.copy(general), plain.copy(general));

    QTest::mouseMove(viewport, away);
    QTest::qWait(50);
    // Moving away must restore the whole viewport to the plain picture.
    EXPECT_EQ(viewport->grab().toImage(), plain);
}

TEST_F(MainWindowTest, DefaultsReloadTheSelectedInputPage)
{
    WriteSettings("[Programm Settings]\nPort Name=COM4\n[Fields]\nchannel_2 message=hall\nstart_delay=9\n");
    StartWindow();
    ClickNode(3);
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "hall");

    // Defaults replace the whole configuration but keep the port from settings, and the shown
    // input page is reloaded to the default text, with no message box.
    Action("N15")->trigger();
    EXPECT_EQ(Config(), DefaultConfig());
    EXPECT_EQ(PortName(), "COM4");
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "input: 2");
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrderWithTwoShortcuts)
{
    TForm1& window = StartWindow();
    // Separators are written as "-" so that each menu compares as one list.
    auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    };
    QMenuBar* bar = window.menuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(captions(bar->actions()[0]->menu()),
        QString::fromUtf8(
            "Значения по умолчанию|Открыть файл конфигурации|Журнал...|Вернуть прежнюю конфигурацию|"
            "Сохранить файл конфигурации|-|Выход")
            .split('|'));
    EXPECT_EQ(captions(bar->actions()[1]->menu()),
        QString::fromUtf8("Выбрать|Считать конфигурацию устройства|Программировать конфигурацию устройства|Сравнить|"
                         "Станция программирования...")
            .split('|'));
    EXPECT_EQ(captions(bar->actions()[1]->menu()->actions()[0]->menu()),
        QString::fromUtf8("Автоопределение|COM1|COM2|COM3|COM4").split('|'));
    EXPECT_EQ(captions(bar->actions()[2]->menu()), QString::fromUtf8("Справка|О программе...").split('|'));
    // Every action under the menu bar, submenus included, is checked for shortcuts and for a '&'
    // in its text.
    for (QAction* action : bar->findChildren<QAction*>()) {
        // F1 opens the guide, Ctrl+Alt+Z brings the last configuration back; no
        // other item has a key of its own.
        const QString name = action->objectName();
        const QKeySequence key = name == "N10" ? QKeySequence(Qt::Key_F1)
            : name == "N17"                    ? QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)
                                               : QKeySequence();
        EXPECT_EQ(action->shortcut(), key) << action->text().toStdString();
        EXPECT_FALSE(action->text().contains('&')) << action->text().toStdString();
    }
    // These items must carry an icon.
    for (const char* pictured : {"N15", "N2", "N3", "N12", "N13", "N8"})
        EXPECT_FALSE(Action(pictured)->icon().isNull()) << pictured;
}

TEST_F(MainWindowTest, OnlyTheFiveCommandButtonsHaveHints)
{
    TForm1& window = StartWindow();
    const std::pair<QWidget*, const char*> hints[] = {
        {Find<QToolButton>("ToolButton1"), "Открыть файл конфигурации"},
        {Find<QToolButton>("ToolButton2"), "Сохранить файл конфигурации"},
        {Find<QPushButton>("BitBtn1"), "Считать конфигурацию устройства"},
        {Find<QPushButton>("BitBtn2"), "Программировать конфигурацию устройства"},
        {Find<QPushButton>("BitBtn3"), "Сравнить"},
    };
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint)) << hint;
    int withHint = 0;
    // Counting only widgets whose top-level window is the main window keeps tooltips of other
    // windows out of the count of 5.
    for (QWidget* child : window.findChildren<QWidget*>())
        withHint += !child->toolTip().isEmpty() && child->window() == &window;
    EXPECT_EQ(withHint, 5);
}

// The guide opens beside the window (HelpWindowTest) and changes nothing in it.
TEST_F(MainWindowTest, HelpItemIsEnabledAndChangesNothing)
{
    StartWindow();
    const DeviceConfig before = Config();
    QAction* help = Action("N10");
    EXPECT_EQ(help->text(), QString::fromUtf8("Справка"));
    EXPECT_TRUE(help->isEnabled());
    help->trigger();
    QTest::qWait(50);
    EXPECT_EQ(Config(), before);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(Find("Frame31")->isVisible());
}

// Typing "300" into the call duration stores 30 and leaves "300" shown until the edit is left.
QLineEdit* TypeCallDuration(QWidget* generalPage, const DeviceConfig& config)
{
    QLineEdit* duration = generalPage->findChild<QLineEdit*>("Edit1");
    duration->setFocus();
    duration->selectAll();
    QTest::keyClick(duration, Qt::Key_Delete);
    QTest::keyClicks(duration, "300");
    EXPECT_EQ(config.call_long, 30);
    return duration;
}

TEST_F(MainWindowTest, RestoringTheMinimisedWindowLeavesTheFocusInTheEdit)
{
    TForm1& window = StartWindow();
    // At start the focus sits on the page tree.
    EXPECT_EQ(QApplication::focusWidget(), Find<QTreeWidget>("TreeView1"));
    QLineEdit* duration = TypeCallDuration(Find("Frame31"), Config());

    window.showMinimized();
    // Minimising takes effect later, so the test waits up to 2 s for it before restoring.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }, 2000));
    window.showNormal();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
    // After restoring, the focus is back in the edit and the text is still "300", so the round
    // trip did not count as leaving the edit.
    EXPECT_EQ(QApplication::focusWidget(), duration);
    EXPECT_EQ(duration->text(), "300");
    EXPECT_EQ(Find<QTreeWidget>("TreeView1")->selectedItems(), QList<QTreeWidgetItem*>{Node(0)});
}

TEST_F(MainWindowTest, TakingTheMenuBarWithAltIsNoExitFromTheEdit)
{
    TForm1& window = StartWindow();
    QLineEdit* duration = TypeCallDuration(Find("Frame31"), Config());

    // Alt moves the focus to the menu bar; the edit's text stays "300", so this is not leaving the
    // edit.
    QTest::keyClick(duration, Qt::Key_Alt);
    ASSERT_EQ(QApplication::focusWidget(), window.menuBar());
    EXPECT_EQ(duration->text(), "300");
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), duration);
    EXPECT_EQ(duration->text(), "300");

    // Tab really leaves the edit, and only then does the text become the stored 30.
    QTest::keyClick(duration, Qt::Key_Tab);
    EXPECT_EQ(duration->text(), "30");
}

TEST_F(MainWindowTest, ClosingTheWindowSavesExactlyAsExit)
{
    // The file holds a comment, a foreign section and use_N2=2, to show which parts survive the
    // save.
    WriteSettings("; kept\n[Other]\nkey=value\n[Fields]\nuse_N2=2\n");
    TForm1& window = StartWindow();
    Action("COM21")->trigger();
    Config().channel(4).message = "gate";

    window.close();
    ASSERT_EQ(exitCodes, std::vector<int>{0});
    const std::string afterClose = ReadBytes(SettingsPath());

    // The same file is written again so that the exit command starts from the state the close
    // started from, and both results must match byte for byte.
    WriteSettings("; kept\n[Other]\nkey=value\n[Fields]\nuse_N2=2\n");
    Action("N5")->trigger();
    ASSERT_EQ(exitCodes, (std::vector<int>{0, 0}));
    EXPECT_EQ(ReadBytes(SettingsPath()), afterClose);
    EXPECT_NE(afterClose.find("key=value"), std::string::npos);
    // The foreign key survives while use_N2 is rewritten from the window's state.
    EXPECT_NE(afterClose.find("use_N2=1"), std::string::npos);

    std::string portName;
    DeviceConfig stored;
    // Reading the file back must give the chosen port and the configuration as edited.
    LoadSettings(SettingsPath(), portName, stored);
    EXPECT_EQ(portName, "COM2");
    EXPECT_EQ(stored, Config());
}

// An exit whose settings.ini cannot be written would lose the edits: the box says
// that the configuration was not saved and offers to stay or to leave anyway.
struct UnsavedExit {
    // Names the instance and is what PrintTo prints.
    const char* name;
    bool byClose;  // the close box, else "Выход"
    const char* answer;  // the box's button pressed, or nullptr: the box closed by Escape
    bool ends;
};

// Lets the test framework print a case by its name.
void PrintTo(const UnsavedExit& exit, std::ostream* out) { *out << exit.name; }

class UnsavedExitTest : public AppFixture, public ::testing::WithParamInterface<UnsavedExit> { };

TEST_P(UnsavedExitTest, SaysSoAndLetsTheUserStay)
{
    const UnsavedExit& exit = GetParam();
    TForm1& window = StartWindow();
    Config().call_long = 77;
    // A folder at the settings path makes writing settings.ini fail.
    std::filesystem::create_directory(dir / "settings.ini");  // a folder where the file should be
    QStringList buttons;
    // Records the box's buttons, checks that "Остаться" is the default, then answers with Escape
    // or with the named button.
    watcher.onBox = [&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("Остаться"));
        if (!exit.answer) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromUtf8(exit.answer))
                button->click();
    };

    if (exit.byClose)
        window.close();
    else
        Action("N5")->trigger();

    // Exactly one box comes up, a warning saying the configuration was not saved, with the file
    // name in its informative text.
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Tavrin v1.00"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Конфигурация не сохранена."));
    EXPECT_TRUE(watcher.boxes[0].informative.contains("settings.ini")) << watcher.boxes[0].informative.toStdString();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("Выйти без сохранения"), QString::fromUtf8("Остаться")}));
    // Leaving anyway ends with exit code 0.
    if (exit.ends) {
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        return;
    }
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(window.isVisible());
    // Staying, the user saves the configuration to a file.
    const std::filesystem::path saved = dir / "kept.bin";
    // Having stayed, the user can still save: the file dialog is answered ahead with the path, and
    // the written file must hold the current configuration.
    AnswerFileDialog(QString::fromStdString(Utf8(saved)));
    Action("N3")->trigger();
    EXPECT_EQ(ReadImageFile(Utf8(saved)), MakeArray(Config()));
}

// Covers staying by button from both the close box and "Выход", staying by Escape, and leaving
// from both.
INSTANTIATE_TEST_SUITE_P(CloseAndExit, UnsavedExitTest,
    ::testing::Values(UnsavedExit{"CloseThenStay", true, "Остаться", false},
        UnsavedExit{"ExitThenStay", false, "Остаться", false},
        UnsavedExit{"CloseThenEscape", true, nullptr, false},
        UnsavedExit{"CloseThenLeave", true, "Выйти без сохранения", true},
        UnsavedExit{"ExitThenLeave", false, "Выйти без сохранения", true}),
    [](const ::testing::TestParamInfo<UnsavedExit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
