// settings.ini from other editors and hostile sources: the encodings it may
// come in, line ends, and files too large to be settings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "SettingsFile.h"
#include "StorageError.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

using namespace test;

// Loaded texts are compared against these Windows-1251 bytes whatever encoding the file is in; the
// UTF-8 and UTF-16 cases spell the same word in Unicode.
const std::string kAlarmCp1251 = "\xD2\xF0\xE5\xE2\xEE\xE3\xE0";  // "Тревога"

// The text in UTF-16, each character of it below U+10000 but for surrogate pairs given as such.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    // Starts with the byte-order mark of the chosen order, then writes each 16-bit unit as two
    // bytes: a unit 0x1234 gives 0x12 0x34 big-endian and 0x34 0x12 little-endian. Units are
    // neither paired nor checked, so a surrogate goes out as it stands.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// Reads into throwaway values and gives back the StorageError message, or an empty string when
// reading throws nothing; the bool that ReadSettingsFile returns is not looked at.
std::string ReadError(const std::string& path)
{
    try {
        std::string port;
        DeviceConfig config;
        ReadSettingsFile(path, port, config);
        return "";
    } catch (const StorageError& e) {
        return e.what();
    }
}

// ---- One file per encoding, each holding the same settings.

struct EncodingCase {
    const char* name;
    // The whole file as written before loading, with the byte-order mark where the case has one.
    std::string bytes;
    std::string messageAfterSave;  // channel_2's message line as the saved file holds it
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class SettingsEncodingTest : public ::testing::TestWithParam<EncodingCase> { };

// Every case holds the same port and the same two Fields keys, so one expected record serves all
// of them. After the edit, the saved file must keep its mark, encoding and line ends, and load
// back to the edited record.
TEST_P(SettingsEncodingTest, TextsLoadAsWindows1251AndSavingKeepsTheEncoding)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    WriteBytes(path, GetParam().bytes);

    std::string port;
    DeviceConfig config;
    ASSERT_TRUE(ReadSettingsFile(path, port, config));
    DeviceConfig expected = DefaultConfig();
    expected.channel(1).message = kAlarmCp1251;
    expected.call_long = 30;
    EXPECT_EQ(config, expected);
    EXPECT_EQ(port, "COM2");

    // Changing a second text makes the save encode a non-ASCII value into the file's own encoding,
    // not just copy old bytes.
    config.channel(2).message = kAlarmCp1251 + "!";
    SaveSettings(path, port, config);
    const std::string saved = ReadBytes(path);
    // For files without a mark, the first two bytes are the start of the section header, so the
    // check still holds and shows the file starts as before.
    EXPECT_EQ(saved.substr(0, 2), GetParam().bytes.substr(0, 2)) << "the byte-order mark stays";
    EXPECT_NE(saved.find(GetParam().messageAfterSave), std::string::npos);

    DeviceConfig again;
    ASSERT_TRUE(ReadSettingsFile(path, port, again));
    EXPECT_EQ(again, config);
}

const std::string kUtf8Settings =
    "[Programm Settings]\nPort Name=COM2\n[Fields]\nchannel_1 message=Тревога\ncall_long=30\n";

// The UTF-16 expectations drop the two-byte mark that Utf16 puts in front, since the message line
// sits in the middle of the saved file.
const EncodingCase kEncodings[] = {
    {"Windows1251",
        "[Programm Settings]\r\nPort Name=COM2\r\n[Fields]\r\nchannel_1 message=" + kAlarmCp1251 +
            "\r\ncall_long=30\r\n",
        "channel_2 message=" + kAlarmCp1251 + "!\r\n"},
    {"Utf8WithoutMark", kUtf8Settings, "channel_2 message=Тревога!\n"},
    {"Utf8WithMark", "\xEF\xBB\xBF" + kUtf8Settings, "channel_2 message=Тревога!\n"},
    {"Utf16LittleEndian",
        Utf16(u"[Programm Settings]\r\nPort Name=COM2\r\n[Fields]\r\nchannel_1 message=Тревога\r\ncall_long=30\r\n",
            false),
        Utf16(u"channel_2 message=Тревога!\r\n", false).substr(2)},
    {"Utf16BigEndian",
        Utf16(u"[Programm Settings]\r\nPort Name=COM2\r\n[Fields]\r\nchannel_1 message=Тревога\r\ncall_long=30\r\n",
            true),
        Utf16(u"channel_2 message=Тревога!\r\n", true).substr(2)},
    {"CarriageReturnsAlone",
        "[Programm Settings]\rPort Name=COM2\r[Fields]\rchannel_1 message=" + kAlarmCp1251 + "\rcall_long=30\r",
        "channel_2 message=" + kAlarmCp1251 + "!\r"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, SettingsEncodingTest, ::testing::ValuesIn(kEncodings),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files that cannot be read: the error names the cause; the window starts
// with the defaults and its save does not overwrite the file.

struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // The message after "path: " that reading and saving must both give.
    std::string condition;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableSettingsTest : public ::testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableSettingsTest, IsNamedAndNeverOverwritten)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    GetParam().make(path);
    const auto sizeBefore = std::filesystem::file_size(path);

    EXPECT_EQ(ReadError(path), path + ": " + GetParam().condition);

    // COM9 shows that a failed read still resets the port to COM1 along with the record.
    std::string port = "COM9";
    DeviceConfig config;
    LoadSettings(path, port, config);
    EXPECT_EQ(config, DefaultConfig());
    EXPECT_EQ(port, "COM1");

    try {
        // The save meets the same unreadable file and must throw the reading error rather than
        // write defaults over it.
        SaveSettings(path, "COM3", DefaultConfig());
        ADD_FAILURE() << "the file was overwritten";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": " + GetParam().condition);
    }
    // The same size and a single name in the folder show the file was not replaced and no
    // temporary file was left.
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"settings.ini"});
}

// The first case is UTF-8 without a mark holding a check mark, which has no Windows-1251 form, so
// the error names the key that holds it. The one-mebibyte case adds 9 header bytes to 1048576
// filler bytes, giving 1048585.
const UnreadableCase kUnreadable[] = {
    {"CharacterWithoutAWindows1251Form",
        [](const std::string& path) { WriteBytes(path, "[Fields]\nN_1=800\nchannel_3 message=Тревога ✓\n"); },
        "\"channel_3 message\" holds a character that Windows-1251 lacks"},
    {"BrokenUtf8AfterItsMark", [](const std::string& path) { WriteBytes(path, "\xEF\xBB\xBF[Fields]\nN_1=\xFF\n"); },
        "text not valid in the encoding its byte-order mark names"},
    {"LoneSurrogateInUtf16",
        [](const std::string& path) { WriteBytes(path, Utf16(u"[Fields]\r\nN_1=", false) + "\x00\xD8" + "1\0"); },
        "text not valid in the encoding its byte-order mark names"},
    {"OverOneMebibyte", [](const std::string& path) { WriteBytes(path, "[Fields]\n" + std::string(1 << 20, ';')); },
        "file too large"},
    {"TenGigabytesSparse",
        [](const std::string& path) {
            WriteBytes(path, "[Fields]\nN_1=1\n");
            // Extends the file to 10 << 30 = 10737418240 bytes without writing them, so it is far
            // over the limit.
            ASSERT_EQ(truncate(path.c_str(), 10LL << 30), 0);
        },
        "file too large"},
};

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettingsTest, ::testing::ValuesIn(kUnreadable),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsSizeTest, AFileOfExactlyOneMebibyteLoads)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    const std::string head = "[Fields]\ncall_long=7\n";
    // The head is 21 bytes, so 1048555 newlines make exactly 1048576: a file of that size is still
    // read.
    WriteBytes(path, head + std::string((1 << 20) - head.size(), '\n'));
    std::string port;
    DeviceConfig config;
    ASSERT_TRUE(ReadSettingsFile(path, port, config));
    EXPECT_EQ(config.call_long, 7);
}

// A Windows-1251 file whose only byte that UTF-8 lacks is saved away would
// read back as UTF-8, with other texts: it is saved in UTF-8 instead.
TEST(SettingsSizeTest, AWindows1251FileThatSavingMakesValidUtf8ReadsBackTheSame)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    WriteBytes(path, "[Fields]\nN_1=\xFF\nN_2=\xD0\xB0\n");  // "я", "Р°"
    std::string port;
    DeviceConfig config;
    ASSERT_TRUE(ReadSettingsFile(path, port, config));
    // N_2 keeps its two bytes as loaded, which shows the file was read as Windows-1251 and not as
    // UTF-8.
    ASSERT_EQ(config.N_2, "\xD0\xB0");
    // Replacing N_1 removes the file's only byte that is invalid in UTF-8.
    config.N_1 = "1";

    SaveSettings(path, port, config);

    std::string portAgain;
    DeviceConfig configAgain;
    ASSERT_TRUE(ReadSettingsFile(path, portAgain, configAgain));
    // Equal values after reloading show the saved file was not read back in another encoding.
    EXPECT_EQ(configAgain, config);
}

}  // namespace
}  // namespace tavrin
