// Cyrillic folder and file names between the window and the files: saved,
// opened and named in the error box as the user typed them, whatever code
// page the system has (under Wine: run with a Russian locale, code page 1251).

#include <filesystem>
#include <iterator>

#include <QDir>

#include "AppFixture.h"
#include "ConfigFile.h"
#include "ErrorBox.h"
#include "SettingsFile.h"
#include "StorageError.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString PathText(const fs::path& path) { return QString::fromStdU16String(path.u16string()); }

class FileNamesTest : public AppFixture {
protected:
    // A folder of the test's own, named in UTF-8.
    fs::path Folder(const char* name) const
    {
        const fs::path folder = dir.Path() / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name)));
        fs::create_directory(folder);
        return folder;
    }
};

TEST_F(FileNamesTest, AFileSavedUnderACyrillicNameOpensBack)
{
    StartWindow();
    const fs::path folder = Folder("Программа техника");
    const fs::path file = folder / fs::path(u8"настройки.bin");
    Config() = UnlikeDefaults();
    AnswerFileDialog(PathText(file));
    Action("N3")->trigger();

    ASSERT_TRUE(watcher.boxes.empty()) << watcher.boxes[0].text.toStdString();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    Action("N15")->trigger();
    AnswerFileDialog(PathText(file));
    Action("N2")->trigger();
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), UnlikeDefaults());
}

TEST_F(FileNamesTest, TheErrorBoxNamesACyrillicPathAsTyped)
{
    StartWindow();
    const fs::path missing = Folder("Программа техника") / fs::path(u8"Объект.bin");
    AnswerFileDialog(PathText(missing));
    Action("N2")->trigger();

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, Text("Файл не найден: ") + QDir::toNativeSeparators(PathText(missing)));
}

// A program unpacked into a folder named in Cyrillic keeps settings.ini beside itself there.
TEST_F(FileNamesTest, SettingsInACyrillicFolderAreReadAndWritten)
{
    settingsDir = Folder("Программа техника");
    WriteSettings("[Programm Settings]\r\nPort Name=COM3\r\n[Fields]\r\nN_1=9001112233\r\n");
    StartWindow();
    EXPECT_EQ(PortName(), "COM3");
    EXPECT_EQ(Config().N_1, "9001112233");

    Config().N_1 = "9004445566";
    Action("N5")->trigger();
    ASSERT_TRUE(watcher.boxes.empty()) << watcher.boxes[0].text.toStdString();
    EXPECT_NE(ReadBytes(SettingsFile()).find("N_1=9004445566"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(settingsDir), fs::directory_iterator()), 1);
}

// The system's own words come in UTF-8 on every platform (on Windows from
// FormatMessageW, in Russian on a Russian Windows).
TEST(ErrorTextTest, TheSystemsWordsShowAsTheyCame)
{
    const StorageError error("C:/Tavrin/settings.ini", FileCondition::Other, "Сетевой путь не найден");
    EXPECT_EQ(ErrorText(error),
        Text("Ошибка ввода-вывода (Сетевой путь не найден): ") + QDir::toNativeSeparators("C:/Tavrin/settings.ini"));
}

// The conditions that the program finds itself are worded in Russian too,
// never passed on as English phrases.
TEST(ErrorTextTest, TheProgramsOwnConditionsAreWordedInRussian)
{
    struct Case {
        StorageError error;
        const char* expected;
    };
    const auto fromSettings = [](std::string_view bytes) {
        std::string portName;
        DeviceConfig config;
        try {
            ReadSettingsBytes("C:/Tavrin/settings.ini", bytes, portName, config);
        } catch (const StorageError& error) {
            return error;
        }
        return StorageError("", FileCondition::Other, "read without an error");
    };
    const Case cases[] = {
        {fromSettings("\xEF\xBB\xBF[Programm Settings]\r\nPort Name=\xFF\r\n"),
            "Текст файла не соответствует его кодировке: "},
        {fromSettings("\xEF\xBB\xBF[Programm Settings]\r\nPort Name=\xE6\x97\xA5\r\n"),
            "Значение «Port Name» содержит символ, которого нет в кодировке Windows-1251: "},
        {StorageError("C:/Tavrin/settings.ini", FileCondition::NoFieldsSection), "Нет раздела [Fields]: "},
        {StorageError("C:/Tavrin/settings.ini", FileCondition::ProgramPathUnknown),
            "Система не сообщила путь к программе: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText(c.error), Text(c.expected) + QDir::toNativeSeparators("C:/Tavrin/settings.ini"));
}

}  // namespace
}  // namespace tavrin::test
