// Files from the desktop: a .bin file named when the program starts, or
// dropped on the window, opens as "Открыть" opens it.

#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include "AppFixture.h"
#include "CommandLine.h"
#include "ConfigFile.h"
#include "SystemEncoding.h"
#include "TestFiles.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class DesktopFilesTest : public AppFixture {
protected:
    void SetUp() override
    {
        WriteSettings("[Fields]\nN_2=123\n");
        SaveConfigFile(Utf8Path("customer.bin"), UnlikeDefaults());
        WriteBytes(dir / "short.bin", std::string(127, '\0'));
    }

    std::string Utf8Path(const std::string& name) const
    {
        return Utf8(dir.Path() / FromUtf8(name));
    }
    QString File(const std::string& name) const { return QString::fromStdString(Utf8Path(name)); }

    // Drags the files over the widget and drops them there, as a file manager
    // does (their names as text too); whether the window took the drag.
    bool Drop(QWidget* target, const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        data.setText(files.join('\n'));
        const QPoint middle = target->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
};

// The program's entry hands the file named on its command line to OpenArgument.
TEST_F(DesktopFilesTest, AFileNamedAtStartOpensAsOpenWould)
{
    StartWindow();
    form->OpenArgument(Utf8Path("customer.bin"));
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), UnlikeDefaults());
    EXPECT_EQ(Edit(Find("Frame31"), "nmb2")->text(), QString::fromStdString(UnlikeDefaults().N_2));
}

// A name that is no UTF-8 (the byte E9, as a system in another encoding
// writes it) opens as tavrin-cli opens it: on Linux the argument's bytes reach
// the open, on Windows its characters in the ANSI code page.
TEST_F(DesktopFilesTest, ANameInTheSystemsEightBitEncodingOpens)
{
    const ConfigImage image = MakeArray(UnlikeDefaults());
    WriteBytes(dir.Path() / FromSystemEightBit("lat\xe9.bin"), std::string(image.begin(), image.end()));
    const std::string argument = Utf8(dir.Path()) + "/lat\xe9.bin";  // the temporary folder's name is ASCII
    StartWindow();

    form->OpenArgument(CorePathOfArgument(argument.c_str()));

    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), UnlikeDefaults());
}

// What main() does with its arguments: cut at "--" before Qt sees them, then
// the first name that Qt left or that follows "--".
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    int seenByQt;  // of them
    const char* file;  // opened, or nullptr
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> { };

TEST_P(CommandLineTest, TheEndOfOptionsHidesTheNamesAfterItFromQt)
{
    const CommandLineCase& row = GetParam();
    std::vector<std::string> arguments{"tavrin"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());

    const CommandLine commandLine(argc, argv.data());

    EXPECT_EQ(argc, 1 + row.seenByQt);
    const std::optional<std::string> file = commandLine.FileToOpen(argc, argv.data());
    if (!row.file) {
        EXPECT_EQ(file, std::nullopt);
    } else {
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(FromUtf8(*file), fs::current_path() / row.file);  // Windows names it with forward slashes
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{"None", {}, 0, nullptr},
        CommandLineCase{"AName", {"a.bin"}, 1, "a.bin"},
        CommandLineCase{"ANameLikeAnOptionAfterTheEnd", {"--", "-reverse"}, 0, "-reverse"},
        CommandLineCase{"QtsOptionsBeforeTheEnd", {"-reverse", "--", "-style"}, 1, "-reverse"},
        CommandLineCase{"TheEndOfOptionsAsAName", {"--", "--"}, 0, "--"},
        CommandLineCase{"NothingAfterTheEnd", {"a.bin", "--"}, 1, "a.bin"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// A settings file named at start gives the window its record, as tavrin-cli
// loads one; a settings file that is no record is refused with the reason.
TEST_F(DesktopFilesTest, ASettingsFileNamedAtStartGivesItsRecord)
{
    WriteBytes(dir / "cfg.INI", "[Fields]\nN_2=777\n");
    WriteBytes(dir / "other.ini", "[Journal]\nJournal=0\n");
    StartWindow();

    form->OpenArgument(Utf8Path("cfg.INI"));
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config().N_2, "777");
    EXPECT_EQ(Edit(Find("Frame31"), "nmb2")->text(), "777");

    form->OpenArgument(Utf8Path("other.ini"));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text,
        QString::fromUtf8("Нет раздела [Fields]: ") + QDir::toNativeSeparators(File("other.ini")));
    EXPECT_EQ(Config().N_2, "777");
}

// The same box as "Открыть" gives for that file; the record stays that of settings.ini.
TEST_F(DesktopFilesTest, AFileThatDoesNotOpenAtStartGivesTheBoxOfOpen)
{
    StartWindow();
    const DeviceConfig fromSettings = Config();
    ASSERT_EQ(fromSettings.N_2, "123");
    form->OpenFile(File("short.bin"));
    AnswerFileDialog(File("short.bin"));
    Action("N2")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Tavrin v1.00"));
    EXPECT_TRUE(watcher.boxes[0].text.startsWith(QString::fromUtf8("Чтение за концом файла: ")));
    EXPECT_TRUE(watcher.boxes[0].text.endsWith("short.bin"));
    EXPECT_EQ(watcher.boxes[0].text, watcher.boxes[1].text);
    EXPECT_EQ(watcher.boxes[0].icon, watcher.boxes[1].icon);
    EXPECT_EQ(Config(), fromSettings);
}

struct DropCase {
    const char* name;
    const char* target;  // the widget's object name
    std::vector<std::string> files;
    bool opens;
};

class DropTest : public DesktopFilesTest, public ::testing::WithParamInterface<DropCase> { };

TEST_P(DropTest, ABinFileDroppedOnTheWindowOpens)
{
    const DropCase& row = GetParam();
    WriteBytes(dir / "notes.txt", std::string(128, '\0'));
    SaveConfigFile(Utf8Path("ПУЛЬТ.BIN"), UnlikeDefaults());
    StartWindow();
    QWidget* target = form->objectName() == row.target ? form.get() : Find(row.target);
    QStringList files;
    for (const std::string& file : row.files)
        files << File(file);

    EXPECT_EQ(Drop(target, files), row.opens);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config().N_2, row.opens ? UnlikeDefaults().N_2 : "123");
    EXPECT_EQ(Edit(Find("Frame31"), "nmb2")->text(), QString::fromStdString(Config().N_2))
        << "an edit takes no file name as its text";
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest,
    ::testing::Values(DropCase{"OnTheWindow", "Form1", {"customer.bin"}, true},
        DropCase{"OnAnEdit", "nmb2", {"customer.bin"}, true},
        DropCase{"OnAnEditInCyrillicAndCapitals", "nmb2", {"ПУЛЬТ.BIN"}, true},
        DropCase{"NotABinFile", "Form1", {"notes.txt"}, false},
        DropCase{"TwoFiles", "Form1", {"customer.bin", "customer.bin"}, false}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopFilesTest, ABinFileThatDoesNotOpenWhenDroppedGivesTheBoxOfOpen)
{
    StartWindow();
    const DeviceConfig fromSettings = Config();
    EXPECT_TRUE(Drop(form.get(), {File("short.bin")}));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text,
        QString::fromUtf8("Чтение за концом файла: ") + QDir::toNativeSeparators(File("short.bin")));
    EXPECT_EQ(Config(), fromSettings);
}

}  // namespace
}  // namespace tavrin::test
