// Whole-file replacement and the error texts on real files, as both platforms
// must give them; file names with Cyrillic letters included.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ConfigFile.h"
#include "FileIo.h"
#include "SettingsFile.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The error's text, or "" when none came.
std::string ErrorOf(const std::function<void()>& action)
{
    // Only a StorageError is turned into text; any other exception goes on to the test.
    try {
        action();
    } catch (const StorageError& error) {
        return error.what();
    }
    // An empty result means the action raised no error.
    return "";
}

TEST(FileIoTest, ReplaceWritesExactlyTheBytesAndLeavesNothingElse)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    ReplaceFile(path, std::string(300, 'x'));
    // The length is given because the literal starts with a NUL byte. The second write is shorter
    // than the first and holds CR LF, so the file must be replaced whole and written byte for
    // byte.
    ReplaceFile(path, std::string("\0ab\r\n", 5));

    EXPECT_EQ(ReadBytes(path), std::string("\0ab\r\n", 5));
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"device.bin"});
}

// The new file is written before the old one goes: when its place cannot be
// taken, what stood there stays and the temporary file is removed.
// A name that is taken, by a file or a folder, stays as it was: the writer
// tries another.
TEST(FileIoTest, CreateNewWritesOnlyANameThatIsFree)
{
    TempDir folder;
    const std::string path = (folder / "entry.bin").string();
    // The predicate returns false for every name it is given.
    const auto noOther = [](std::string_view) { return false; };
    EXPECT_TRUE(CreateNewFile(path, "first", noOther));
    // The name is already taken, so the call reports false and the file keeps "first".
    EXPECT_FALSE(CreateNewFile(path, "second", noOther));
    fs::create_directory(folder / "taken");
    // A folder at the name counts as taken as well.
    EXPECT_FALSE(CreateNewFile((folder / "taken").string(), "third", noOther));

    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_EQ(FileNames(folder.Path()), (std::vector<std::string>{"entry.bin", "taken"}));
    // A missing parent folder is not a taken name: it throws instead of returning false.
    EXPECT_EQ(ErrorOf([&] { CreateNewFile((folder / "none" / "a.bin").string(), "x", noOther); }),
        (folder / "none" / "a.bin").string() + ": path not found");
}

TEST(FileIoTest, AReplaceThatFailsAtTheLastStepLeavesTheOldEntryAndNoTemporaryFile)
{
    TempDir folder;
    const fs::path taken = folder / "taken.bin";
    // The target is a folder that holds a file, so the replace can only fail when it tries to take
    // that place.
    fs::create_directory(taken);
    WriteBytes(taken / "inside", "kept");

    EXPECT_EQ(ErrorOf([&] { ReplaceFile(taken.string(), "new"); }), taken.string() + ": not a regular file");

    EXPECT_EQ(ReadBytes(taken / "inside"), "kept");
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"taken.bin"});
}

struct ErrorCase {
    const char* name;
    std::function<std::string(const TempDir&)> arrange;  // gives the path
    std::function<void(const std::string&)> action;
    const char* condition;
};

void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }

class FileErrorTest : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(FileErrorTest, NamesThePathAndTheCondition)
{
    const ErrorCase& row = GetParam();
    TempDir folder;
    const std::string path = row.arrange(folder);
    EXPECT_EQ(ErrorOf([&] { row.action(path); }), path + ": " + row.condition);
}

const auto kOpen = [](const std::string& path) { ReadImageFile(path); };
const auto kSave = [](const std::string& path) { WriteImageFile(path, ConfigImage{}); };

// Each row pairs an arrangement, an open through ReadImageFile or a save through WriteImageFile,
// and the condition that must follow the path.
const ErrorCase kErrorCases[] = {
    {"OpenMissingFile", [](const TempDir& f) { return (f / "missing.bin").string(); }, kOpen, "file not found"},
    {"OpenInMissingFolder", [](const TempDir& f) { return (f / "nowhere" / "a.bin").string(); }, kOpen,
        "path not found"},
    {"OpenFolder", [](const TempDir& f) { return f.Path().string(); }, kOpen, "not a regular file"},
    {"OpenShortFile",
        [](const TempDir& f) {
            // 127 bytes, one short of a whole image.
            WriteBytes(f / "short.bin", std::string(127, 'x'));
            return (f / "short.bin").string();
        },
        kOpen, "read beyond end of file"},
    {"SaveInMissingFolder", [](const TempDir& f) { return (f / "nowhere" / "a.bin").string(); }, kSave,
        "path not found"},
    {"SaveOverFolder",
        [](const TempDir& f) {
            fs::create_directory(f / "sub");
            return (f / "sub").string();
        },
        kSave, "not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Conditions, FileErrorTest, ::testing::ValuesIn(kErrorCases),
    [](const auto& info) { return std::string(info.param.name); });

// Paths are UTF-8 throughout the program, whatever the platform's own form.
TEST(FileIoTest, CyrillicFolderAndFileNamesWork)
{
    TempDir base;
    // The folder is created from UTF-8 text, so the file system gets the Cyrillic name in its own
    // form.
    const fs::path folderPath = base.Path() / fs::path(u8"Настройки");
    fs::create_directory(folderPath);
    // From here on, paths are plain UTF-8 strings joined with "/", the way the program receives
    // them.
    const std::string folder = Utf8(folderPath);
    const std::string bin = folder + "/конфигурация.bin";
    const std::string ini = folder + "/станция.ini";
    DeviceConfig config = DefaultConfig();
    // A value set here, so the round trips below check a field that was written on purpose.
    config.call_long = 30;

    SaveConfigFile(bin, config);
    SaveSettings(ini, "COM7", config);

    DeviceConfig opened;
    OpenConfigFile(bin, opened);
    EXPECT_EQ(opened, config);
    DeviceConfig loaded;
    std::string port;
    // The port and the record both come back from the settings file.
    LoadSettings(ini, port, loaded);
    EXPECT_EQ(port, "COM7");
    EXPECT_EQ(loaded, config);
    // The error text repeats the Cyrillic path as it was given.
    EXPECT_EQ(ErrorOf([&] { ReadImageFile(folder + "/нет.bin"); }), folder + "/нет.bin: file not found");
}

}  // namespace
}  // namespace tavrin
