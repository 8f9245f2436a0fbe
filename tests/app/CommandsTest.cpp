// The device and file commands as started from the window: the hourglass on
// the command's button, the refresh of the visible page, the file dialogs and
// the error box.

#include <filesystem>
#include <fstream>

#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "AppWithDevicesFixture.h"
#include "ConfigFile.h"
#include "FileSizeLimit_linux.h"
#include "HoldingProgram_linux.h"
#include "TestFiles.h"
#include "TFrame3.h"
#include "TFrame4.h"

namespace tavrin::test {
namespace {

// How the user starts the command.
enum class StartedBy { Menu, Click, EnterOnFocusedButton };

// One way of starting a device command. name becomes the test's name, action is the object name of
// the menu action, and start picks the menu, a click or Enter on the focused button.
struct CommandCase {
    const char* name;
    const char* action;
    const char* button;  // its object name
    StartedBy start;
};

class DeviceCommandTest : public AppWithDevicesFixture, public ::testing::WithParamInterface<CommandCase> { };

// With no port to open, each command reports only the open failure; the
// hourglass sits on its own button while the message is up, and goes after.
TEST_P(DeviceCommandTest, RunsTheSameHandlerWithTheHourglassOnItsButton)
{
    const CommandCase& command = GetParam();
    // COM1 is made missing before the window starts, so every command fails at opening the port.
    MissingPort(1);
    StartWindow();
    QPushButton* button = Find<QPushButton>(command.button);
    // A copy of the record, used to show that the failed command left it unchanged.
    const DeviceConfig before = Config();
    std::vector<Qt::CursorShape> cursorsDuring;
    // Runs while the box is up, so it sees the cursors during the command. A button without its
    // own cursor set counts as an arrow.
    watcher.onBox = [&](QMessageBox*) {
        for (QPushButton* b :
            {Find<QPushButton>("BitBtn1"), Find<QPushButton>("BitBtn2"), Find<QPushButton>("BitBtn3")})
            cursorsDuring.push_back(b->testAttribute(Qt::WA_SetCursor) ? b->cursor().shape() : Qt::ArrowCursor);
    };

    switch (command.start) {
    case StartedBy::Menu:
        Action(command.action)->trigger();
        break;
    case StartedBy::Click:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case StartedBy::EnterOnFocusedButton:
        // Focused as if by the Tab key, so that Return acts on the button just as a keyboard user
        // would press it.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        break;
    }

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Не удается открыть порт: COM1"));
    EXPECT_EQ(watcher.boxes[0].informative,
        QString::fromUtf8("Порт не найден. Проверьте, что адаптер подключён, и выберите порт в меню «Порт»."));
    // Only the started command's button should show the hourglass: for BitBtn2 the expected
    // cursors are {arrow, hourglass, arrow}.
    std::vector<Qt::CursorShape> expected(3, Qt::ArrowCursor);
    const QPushButton* buttons[] = {
        Find<QPushButton>("BitBtn1"), Find<QPushButton>("BitBtn2"), Find<QPushButton>("BitBtn3")};
    for (int i = 0; i < 3; ++i)
        if (buttons[i] == button)
            expected[i] = Qt::WaitCursor;
    EXPECT_EQ(cursorsDuring, expected);
    // Once the box is closed, the button's own cursor is unset again rather than only shaped as an
    // arrow.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(Config(), before);
}

// Nine cases, each of the three commands started in each of the three ways; the lambda turns each
// case's name into its test name.
INSTANTIATE_TEST_SUITE_P(MenuAndButton, DeviceCommandTest,
    ::testing::Values(CommandCase{"ReadFromButton", "N12", "BitBtn1", StartedBy::Click},
        CommandCase{"ReadFromMenu", "N12", "BitBtn1", StartedBy::Menu},
        CommandCase{"ReadByEnter", "N12", "BitBtn1", StartedBy::EnterOnFocusedButton},
        CommandCase{"ProgramFromButton", "N13", "BitBtn2", StartedBy::Click},
        CommandCase{"ProgramFromMenu", "N13", "BitBtn2", StartedBy::Menu},
        CommandCase{"ProgramByEnter", "N13", "BitBtn2", StartedBy::EnterOnFocusedButton},
        CommandCase{"CompareFromButton", "N8", "BitBtn3", StartedBy::Click},
        CommandCase{"CompareFromMenu", "N8", "BitBtn3", StartedBy::Menu},
        CommandCase{"CompareByEnter", "N8", "BitBtn3", StartedBy::EnterOnFocusedButton}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

using CommandsTest = AppWithDevicesFixture;

// Qt would wrap the reason into the width of the box's first line.
TEST_F(CommandsTest, TheReasonTakesTheWidthItNeeds)
{
    MissingPort(1);
    StartWindow();
    int reasonLines = 0;
    watcher.onBox = [&](QMessageBox* box) {
        auto* reason = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        // The reason is wrapped at its label's width, and its line count is the height divided by
        // the line spacing: a bounding height of 2 line spacings gives 2 lines.
        const QRect wrapped =
            reason->fontMetrics().boundingRect(QRect(0, 0, reason->width(), 0), Qt::TextWordWrap, reason->text());
        reasonLines = wrapped.height() / reason->fontMetrics().lineSpacing();
    };

    Action("N12")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    // At least one line, so the reason is shown at all, and at most two, so it is not squeezed
    // into a narrow column.
    EXPECT_GE(reasonLines, 1);
    EXPECT_LE(reasonLines, 2);
}

// Our sentence says what is wrong; the system's "Inappropriate ioctl for device" would only repeat it in English.
TEST_F(CommandsTest, APortLeadingToARegularFileIsNoSerialPort)
{
    WriteBytes((dir / "plain-file").string(), "not a terminal");
    // COM1 leads to a plain file, so opening it succeeds as a file but it cannot be set up as a
    // serial port.
    std::filesystem::create_symlink(dir / "plain-file", dir / "ports" / "COM1");
    StartWindow();

    Action("N12")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Не удается открыть порт: COM1"));
    EXPECT_EQ(watcher.boxes[0].informative, QString::fromUtf8("Это не последовательный порт."));
}

// A terminal program holds the port and takes no lock: the box says which.
TEST_F(CommandsTest, APortThatAnotherProgramHoldsIsRefusedNamingIt)
{
    const sim::SimulatedDevice& device = AddDevice(1, MakeArray(UnlikeDefaults()));
    // The holding program keeps the device's terminal open for the whole test, so the window's
    // open of COM1 is refused.
    HoldingProgram holder(device.TerminalPath());
    StartWindow();
    const DeviceConfig before = Config();

    Action("N12")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Не удается открыть порт: COM1"));
    EXPECT_EQ(watcher.boxes[0].informative,
        QString::fromUtf8("Порт занят другой программой: sleep, PID %1. Закройте её и повторите попытку.")
            .arg(holder.Pid()));
    EXPECT_EQ(Config(), before);
}

// Any user names a program of theirs as they like: its name is shown with its control characters escaped.
TEST_F(CommandsTest, AHoldersNameIsShownWithItsControlCharactersEscaped)
{
    const sim::SimulatedDevice& device = AddDevice(1, MakeArray(UnlikeDefaults()));
    const std::filesystem::path program = dir / kHostileProgramName;
    // The holding program runs sleep under a name that carries control characters, so the box must
    // show it escaped, as kHostileProgramNameShown.
    std::filesystem::create_symlink("/bin/sleep", program);
    HoldingProgram holder(device.TerminalPath(), STDIN_FILENO, program.string());
    StartWindow();

    Action("N12")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].informative,
        QString::fromUtf8("Порт занят другой программой: %1, PID %2. Закройте её и повторите попытку.")
            .arg(QString::fromUtf8(kHostileProgramNameShown))
            .arg(holder.Pid()));
}

TEST_F(CommandsTest, ReadWithSensorsSelectedReloadsTheInputPageStillShown)
{
    const DeviceConfig onDevice = UnlikeDefaults();
    AddDevice(1, MakeArray(onDevice));
    StartWindow();
    // Node 3 is the input page for channel 2. Clicking node 1 afterwards leaves that page still in
    // view, which the next line checks.
    ClickNode(3);
    ClickNode(1);
    ASSERT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "input: 2");

    // The read must reload the page still shown from the new record, not from the text that was
    // typed or shown before.
    QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config().channel(2).message, "message 2");
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "message 2");
    EXPECT_EQ(CurrentChannel(), 2);

    // Node 5 is the fourth child, channel 4, so the other channels were read as well.
    ClickNode(5);
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "message 4");
    // The general page also shows the values that were read.
    ClickNode(0);
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), QString::fromStdString(UnlikeDefaults().N_1));
}

TEST_F(CommandsTest, ReadWithABadCrcWarnsAndShowsTheImageAllTheSame)
{
    sim::Faults faults;
    // The device sends its image with a wrong checksum; the read warns about it but still takes
    // the image.
    faults.badImageCrc = true;
    AddDevice(1, MakeArray(UnlikeDefaults()), faults);
    StartWindow();
    Action("N12")->trigger();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Ошибка контрольной суммы"));
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), QString::fromStdString(UnlikeDefaults().N_1));
}

TEST_F(CommandsTest, ShortFileFailsInTheErrorBoxAndLeavesTheRecord)
{
    const std::string path = (dir / "short.bin").string();
    // A 127-byte file, too short for a whole image, so opening it fails.
    std::ofstream(path, std::ios::binary) << std::string(127, '\x01');
    TForm1& window = StartWindow();
    const DeviceConfig before = Config();
    AnswerFileDialog(QString::fromStdString(path));

    QTest::mouseClick(Find<QToolButton>("ToolButton1"), Qt::LeftButton);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Tavrin v1.00"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(watcher.boxes[0].text.contains("short.bin")) << watcher.boxes[0].text.toStdString();
    EXPECT_EQ(Config(), before);
    // The field keeps the value it showed at start, since the record was left unchanged.
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), "800");
    EXPECT_TRUE(window.isVisible());
}

struct FileFailure {
    const char* name;
    const char* action;
    std::string file;  // in the test's folder
    // Optional preparation. It writes a file or returns a size limit, which the test keeps alive
    // until the command has run.
    std::function<std::unique_ptr<FileSizeLimit>(const TempDir&)> arrange;
    const char* condition;
};

void PrintTo(const FileFailure& failure, std::ostream* out) { *out << failure.name; }

class FileFailureTest : public AppWithDevicesFixture, public ::testing::WithParamInterface<FileFailure> { };

// File failures in the error box read as a Russian Windows words its input/output
// errors, with the path; the record stays as it was.
TEST_P(FileFailureTest, IsShownInRussianWithThePath)
{
    const FileFailure& failure = GetParam();
    const std::string path = (dir / failure.file).string();
    StartWindow();
    const DeviceConfig before = Config();
    // Cases without a preparation leave limit empty.
    const std::unique_ptr<FileSizeLimit> limit = failure.arrange ? failure.arrange(dir) : nullptr;
    AnswerFileDialog(QString::fromStdString(path));

    Action(failure.action)->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Tavrin v1.00"));
    // The expected text is the Russian condition, ": ", then the full path, for example "Файл не
    // найден: <dir>/missing.bin".
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8(failure.condition) + ": " + QString::fromStdString(path));
    EXPECT_EQ(Config(), before);
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, FileFailureTest,
    ::testing::Values(FileFailure{"OpenAMissingFile", "N2", "missing.bin", nullptr, "Файл не найден"},
        FileFailure{"OpenInAMissingFolder", "N2", "no-folder/a.bin", nullptr, "Путь не найден"},
        FileFailure{"OpenAShortFile", "N2", "short.bin",
            [](const TempDir& folder) {
                WriteBytes((folder / "short.bin").string(), std::string(127, '\x01'));
                return std::unique_ptr<FileSizeLimit>();
            },
            "Чтение за концом файла"},
        FileFailure{"SaveWithTheDiskFull", "N3", "full.bin",
            [](const TempDir&) { return std::make_unique<FileSizeLimit>(100); }, "Диск заполнен"}),
    [](const ::testing::TestParamInfo<FileFailure>& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, SavedFileOpensBackIntoTheRecordAndTheVisiblePage)
{
    StartWindow();
    // Config() returns the window's own record, so assigning to it changes what the window will
    // save.
    Config() = UnlikeDefaults();
    const QString path = QString::fromStdString((dir / "conf").string());
    AnswerFileDialog(path);
    QTest::mouseClick(Find<QToolButton>("ToolButton2"), Qt::LeftButton);
    // The file holds exactly the image built from the record.
    EXPECT_EQ(ReadImageFile(path.toStdString()), MakeArray(UnlikeDefaults()));
    EXPECT_EQ(Find<QFileDialog>("SaveDialog1")->windowTitle(), QString::fromUtf8("Tavrin v1.00"));

    // After N15, channel 1's page shows "input: 1" again, so the open that follows has to bring
    // "message 1" back into both the record and the page.
    Action("N15")->trigger();
    ClickNode(2);
    ASSERT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "input: 1");
    AnswerFileDialog(path);
    Action("N2")->trigger();
    EXPECT_EQ(Config(), UnlikeDefaults());
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "message 1");
    EXPECT_TRUE(watcher.boxes.empty());

    // Each dialog opens again on the name last chosen in it.
    QString offered;
    watcher.onDialog = [&](QDialog* dialog) {
        // The first file the dialog offers, or an empty string if it offers none.
        offered = qobject_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
        dialog->reject();
    };
    Action("N2")->trigger();
    EXPECT_EQ(offered, path);
}

TEST_F(CommandsTest, OpenDialogListsEveryNameEndingInBin)
{
    // Only a.bin and cabin end in "bin", so the filter should list them and not notes.txt or
    // bin.old.
    for (const char* name : {"a.bin", "cabin", "notes.txt", "bin.old"})
        std::ofstream(dir / name) << "x";
    StartWindow();
    QFileDialog* dialog = Find<QFileDialog>("OpenDialog1");
    dialog->setDirectory(QString::fromStdString(dir.Path().string()));
    dialog->show();
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    QStringList shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown.clear();
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row)
                shown << list->model()->index(row, 0, root).data().toString();
            // The dialog fills its list asynchronously, so the test waits up to 3000 ms until two
            // rows appear.
            return shown.size() >= 2;
        },
        3000));
    // A short further wait, then a second count, so that a wrong name listed late is still caught.
    QTest::qWait(100);
    shown.clear();
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
    dialog->hide();
    // The ports folder made by the fixture is listed as a folder, not as a file the filter
    // matched.
    shown.removeAll("ports");
    shown.sort();
    EXPECT_EQ(shown, QStringList({"a.bin", "cabin"}));
    // The filter pattern is "*bin", not "*.bin", which is why cabin is listed too.
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8("Файлы конфигурации (*.bin) (*bin)")});
}

}  // namespace
}  // namespace tavrin::test
