/*
 * Tests on Linux how a device configuration file opens and saves. OpenConfigFile reads a
 * kImageSize image into a DeviceConfig and leaves the record untouched when it throws.
 * SaveConfigFile writes the image of a record and replaces what stood at the path. Every failure
 * is a StorageError whose text is the path, ": " and a fixed condition. Each test works in its own
 * TempDir and compares raw bytes through WriteBytes and ReadBytes, using UnlikeDefaults as a
 * record that can be told from DefaultConfig.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ConfigFile.h"
#include "StorageError.h"
#include "FileSizeLimit_linux.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin {
namespace {

using namespace test;  // the temporary folder and the file helpers

// The record's image as a byte string, so it can be compared with a file's contents or cut to a
// length.
std::string ImageBytes(const DeviceConfig& config)
{
    ConfigImage image = MakeArray(config);
    return std::string(image.begin(), image.end());
}

// Passes only if the action throws a StorageError with exactly this text; an exception of any
// other type escapes to the test framework.
void ExpectError(const std::function<void()>& action, const std::string& what)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << what << "\"";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), what);
    }
}

// ---- Opening files of several lengths.

struct LengthCase {
    const char* name;
    std::size_t length;
    bool opens;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class ConfigFileLengthTest : public ::testing::TestWithParam<LengthCase> { };

TEST_P(ConfigFileLengthTest, OpensOnlyWithAWholeImage)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    // A 128-byte image followed by 72 filler bytes makes 200 bytes. The "Longer200" row writes all
    // of them; for example, "Short127" cuts off the image's last byte.
    std::string bytes = ImageBytes(UnlikeDefaults()) + std::string(72, '\x5A');
    WriteBytes(path, bytes.substr(0, GetParam().length));

    DeviceConfig config = DefaultConfig();
    if (GetParam().opens) {
        OpenConfigFile(path, config);
        EXPECT_EQ(config, UnlikeDefaults());
    } else {
        ExpectError([&] { OpenConfigFile(path, config); }, path + ": read beyond end of file");
        EXPECT_EQ(config, DefaultConfig()) << "a failed open leaves the record as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ConfigFileLengthTest,
    ::testing::Values(LengthCase{"Longer200", 200, true}, LengthCase{"Exact128", 128, true},
        LengthCase{"Short127", 127, false}, LengthCase{"Empty", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFileTest, WrongCrcOpensWithoutComplaint)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    std::string bytes = ImageBytes(UnlikeDefaults());
    // Spoils byte 126, which the test's name counts as CRC; the open must still succeed and give
    // the record unchanged.
    bytes[126] = static_cast<char>(bytes[126] ^ 0xFF);
    WriteBytes(path, bytes);

    DeviceConfig config;
    OpenConfigFile(path, config);
    EXPECT_EQ(config, UnlikeDefaults());
}

TEST(ConfigFileTest, SavedFileOpensToTheSameRecord)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    SaveConfigFile(path, UnlikeDefaults());

    DeviceConfig config;
    OpenConfigFile(path, config);
    EXPECT_EQ(config, UnlikeDefaults());
}

TEST(ConfigFileTest, SavingDefaultsWritesExactlyTheDefaultImage)
{
    TempDir folder;
    const std::string path = (folder / "defaults.bin").string();
    SaveConfigFile(path, DefaultConfig());
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, ImageBytes(DefaultConfig()));
    ASSERT_EQ(bytes.size(), kImageSize);
    // Pins the last two bytes of the default image to fixed values, so a change in the defaults or
    // in how those bytes are made shows up here.
    EXPECT_EQ(static_cast<uint8_t>(bytes[126]), 0x52);
    EXPECT_EQ(static_cast<uint8_t>(bytes[127]), 0x34);
}

TEST(ConfigFileTest, SaveReplacesALongerFileAndUsesANameAsTyped)
{
    TempDir folder;
    const std::string path = (folder / "conf").string();
    // A 300-byte file stands at the path first, so the save must shorten it to the image alone.
    WriteBytes(path, std::string(300, '\x11'));
    SaveConfigFile(path, UnlikeDefaults());
    EXPECT_EQ(ReadBytes(path), ImageBytes(UnlikeDefaults()));
    // The name is kept as typed, with no extension added.
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"conf"});
}

TEST(ConfigFileTest, ImageFileReadsTheFirst128BytesOnly)
{
    TempDir folder;
    const std::string path = (folder / "image.bin").string();
    ConfigImage written{};
    for (std::size_t i = 0; i < kImageSize; ++i)
        written[i] = static_cast<uint8_t>(i * 7);
    WriteImageFile(path, written);
    // Appends bytes after the image; the read must stop at 128 bytes.
    WriteBytes(path, ReadBytes(path) + "tail");
    EXPECT_EQ(ReadImageFile(path), written);
}

TEST(ConfigFileTest, OpenErrorsNameThePathAndTheCondition)
{
    TempDir folder;
    DeviceConfig config = UnlikeDefaults();
    const std::string missing = (folder / "missing.bin").string();
    const std::string inMissingFolder = (folder / "nowhere/device.bin").string();
    const std::string underAFile = (folder / "plain/device.bin").string();
    // "plain" is a file, so a path that goes through it counts as "path not found", the same as a
    // missing folder.
    WriteBytes(folder / "plain", "x");

    ExpectError([&] { OpenConfigFile(missing, config); }, missing + ": file not found");
    ExpectError([&] { OpenConfigFile(inMissingFolder, config); }, inMissingFolder + ": path not found");
    ExpectError([&] { OpenConfigFile(underAFile, config); }, underAFile + ": path not found");
    const std::string folderPath = folder.Path().string();
    ExpectError([&] { OpenConfigFile(folderPath, config); }, folderPath + ": not a regular file");
    // With an empty name, the text begins directly with ": ".
    ExpectError([&] { OpenConfigFile("", config); }, ": invalid file name");
    const std::string pipe = (folder / "pipe.bin").string();
    // A named pipe is not a regular file and must be refused like a folder or a device node.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ExpectError([&] { OpenConfigFile(pipe, config); }, pipe + ": not a regular file");
    ExpectError([&] { OpenConfigFile("/dev/null", config); }, "/dev/null: not a regular file");
    // None of the failed opens above changed the record.
    EXPECT_EQ(config, UnlikeDefaults());
}

TEST(ConfigFileTest, SaveIntoAMissingFolderFailsNamingThePath)
{
    TempDir folder;
    const std::string path = (folder / "nowhere/device.bin").string();
    ExpectError([&] { SaveConfigFile(path, DefaultConfig()); }, path + ": path not found");
    // A trailing separator leaves no file name, so the text reads "invalid file name" rather than
    // "path not found".
    const std::string folderPath = folder.Path().string() + "/";
    ExpectError([&] { SaveConfigFile(folderPath, DefaultConfig()); }, folderPath + ": invalid file name");
}

TEST(ConfigFileTest, FailedSaveLeavesTheEarlierFileWhole)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    SaveConfigFile(path, DefaultConfig());
    {
        // The limit holds only within this block and is below the image size, so the write fails
        // with "disk full".
        test::FileSizeLimit limit(100);
        ExpectError([&] { SaveConfigFile(path, UnlikeDefaults()); }, path + ": disk full");
    }
    EXPECT_EQ(ReadBytes(path), ImageBytes(DefaultConfig()));
    // The save must also clean up after itself in the folder.
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"device.bin"}) << "no temporary file left";
}

}  // namespace
}  // namespace tavrin
