/*
 * Tests on Linux how settings.ini is loaded into a port name and a DeviceConfig, and how it is
 * saved back from them. LoadSettings puts defaults and COM1 in place of whatever a missing,
 * unreadable or garbled file lacks. SaveSettings writes all 63 keys into the two sections,
 * replacing values where they stand and keeping every other line, the file's line ends and its
 * permissions. FieldEntries must give the same key and value lines that the save writes.
 * kDefaultSettings, WithCrLf and DefaultFieldLinesExcept build the expected text, and each test
 * works in its own temporary folder, so no test sees another's file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "SettingsFile.h"
#include "StorageError.h"
#include "FileSizeLimit_linux.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin {
namespace {

using namespace test;  // the temporary folder and the file helpers

// What the first exit writes with the factory defaults: both sections, all 63
// keys in their order, in LF form here (see WithCrLf).
const std::string kDefaultSettings =
    "[Programm Settings]\n"
    "Port Name=COM1\n"
    "\n"
    "[Fields]\n"
    "N_1=800\n"
    "use_N1=0\n"
    "N_2=800\n"
    "use_N2=0\n"
    "N_3=800\n"
    "use_N3=1\n"
    "call_long=60\n"
    "start_delay=0\n"
    "allowed numbers=0\n"
    "start init=1\n"
    "channel_1 level=0\nchannel_1 ch_time=10\nchannel_1 send_delay=0\nchannel_1 rest_time=0\n"
    "channel_1 use_call=1\nchannel_1 use_sms=0\nchannel_1 message=input: 1\nchannel_1 use_n1=1\n"
    "channel_1 del_n1=0\nchannel_1 long_n1=15\nchannel_1 use_n2=0\nchannel_1 del_n2=0\nchannel_1 long_n2=0\n"
    "channel_2 level=0\nchannel_2 ch_time=10\nchannel_2 send_delay=0\nchannel_2 rest_time=0\n"
    "channel_2 use_call=1\nchannel_2 use_sms=0\nchannel_2 message=input: 2\nchannel_2 use_n1=1\n"
    "channel_2 del_n1=0\nchannel_2 long_n1=15\nchannel_2 use_n2=0\nchannel_2 del_n2=0\nchannel_2 long_n2=0\n"
    "channel_3 level=0\nchannel_3 ch_time=10\nchannel_3 send_delay=0\nchannel_3 rest_time=0\n"
    "channel_3 use_call=1\nchannel_3 use_sms=0\nchannel_3 message=input: 3\nchannel_3 use_n1=1\n"
    "channel_3 del_n1=0\nchannel_3 long_n1=15\nchannel_3 use_n2=0\nchannel_3 del_n2=0\nchannel_3 long_n2=0\n"
    "channel_4 level=0\nchannel_4 ch_time=10\nchannel_4 send_delay=0\nchannel_4 rest_time=0\n"
    "channel_4 use_call=1\nchannel_4 use_sms=0\nchannel_4 message=input: 4\nchannel_4 use_n1=1\n"
    "channel_4 del_n1=0\nchannel_4 long_n1=15\nchannel_4 use_n2=0\nchannel_4 del_n2=0\nchannel_4 long_n2=0\n";

// Turns each LF into CR LF, as a newly created file has them: "a\nb" becomes "a\r\nb".
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The "Fields" key lines of kDefaultSettings, less those whose keys are named.
std::string DefaultFieldLinesExcept(const std::vector<std::string>& keys)
{
    // Skips the 9 bytes of "[Fields]\n" to keep only the key lines, which run to the end of
    // kDefaultSettings.
    std::string fields = kDefaultSettings.substr(kDefaultSettings.find("[Fields]\n") + 9);
    std::string out;
    for (std::size_t start = 0; start < fields.size();) {
        // Every line of kDefaultSettings ends in LF, the last one too, so find always succeeds and
        // end lands just past the LF.
        std::size_t end = fields.find('\n', start) + 1;
        std::string line = fields.substr(start, end - start);
        bool skip = false;
        for (const std::string& key : keys)
            skip = skip || line.starts_with(key + "=");
        if (!skip)
            out += line;
        start = end;
    }
    return out;
}

// The shared record pushed beyond what the image carries: a number with brackets, spaces and
// dashes, Windows-1251 letters, integers at the ends of their range. settings.ini keeps them all.
DeviceConfig UnusualRecord()
{
    DeviceConfig config = UnlikeDefaults();
    config.N_1 = "(916) 123-45-67";
    config.start_delay = -1;
    config.channel(1).message = "\xD2\xF0\xE5\xE2\xEE\xE3\xE0 1";  // "Тревога 1"
    config.channel(2).long_n1 = 2147483647;
    // Written as one literal, -2147483648 would not be an int, because 2147483648 is read before
    // the minus is applied; this form spells the int32 minimum without leaving int.
    config.channel(3).del_n2 = -2147483647 - 1;
    return config;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // folder is declared before path, so it is built first; path is initialized from it.
    TempDir folder;
    std::string path = (folder / "settings.ini").string();
};

TEST_F(SettingsFileTest, FirstStartWithoutFileGivesDefaultsAndCom1)
{
    // Non-default starting values show that loading without a file still overwrites both the port
    // and the record, and the empty folder shows that loading does not create the file.
    std::string port = "COM9";
    DeviceConfig config = UnusualRecord();
    LoadSettings(path, port, config);
    EXPECT_EQ(config, DefaultConfig());
    EXPECT_EQ(port, "COM1");
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{}) << "loading creates nothing";
}

TEST_F(SettingsFileTest, FirstSaveCreatesAll63KeysInTableOrder)
{
    SaveSettings(path, "COM1", DefaultConfig());
    // A new file gets CR LF line ends.
    EXPECT_EQ(ReadBytes(path), WithCrLf(kDefaultSettings));
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsFileTest, SavedRecordLoadsBackAndSavingAgainChangesNothing)
{
    SaveSettings(path, "/dev/ttyUSB0", UnusualRecord());
    const std::string first = ReadBytes(path);

    std::string port;
    DeviceConfig config;
    LoadSettings(path, port, config);
    EXPECT_EQ(config, UnusualRecord());
    EXPECT_EQ(port, "/dev/ttyUSB0");

    SaveSettings(path, port, config);
    // Saving what was loaded must give the same bytes again, so loading loses nothing that saving
    // writes.
    EXPECT_EQ(ReadBytes(path), first);
}

TEST_F(SettingsFileTest, FieldEntriesAreTheFieldsLinesThatSavingWrites)
{
    std::string lines;
    for (const SettingsEntry& entry : FieldEntries(DefaultConfig()))
        lines += entry.key + "=" + entry.value + "\n";
    // The key and value pairs that FieldEntries returns, in their order, are exactly the Fields
    // lines of a first save.
    EXPECT_EQ(lines, DefaultFieldLinesExcept({}));
}

TEST_F(SettingsFileTest, SaveKeepsEverythingElseInPlace)
{
    WriteBytes(path,
        "; Tavrin settings, edited by hand\n"
        "[Window]\n"
        "Left=10\n"
        "\n"
        "[programm settings]\n"
        "Port Name = COM3\n"
        "Baud=9600\n"
        "\n"
        "[Fields]\n"
        "Call_Long=5\n"
        "; the installer's note\n"
        "Extra=yes\n"
        "N_1=111\n"
        "\n"
        "[Zone]\n"
        "Name=Hall");
    DeviceConfig config = DefaultConfig();
    config.N_1 = "222";
    config.call_long = 9;

    SaveSettings(path, "COM4", config);

    // Section and key names match in any case and with spaces around "=", and only the values
    // change. "Call_Long" and "Port Name = " keep their spelling, and other sections, keys and
    // comments stay where they were. The file keeps its LF line ends, and the Fields keys it
    // lacked follow its last key line, before the blank line. The final line, which has no LF,
    // stays as it was.
    EXPECT_EQ(ReadBytes(path),
        "; Tavrin settings, edited by hand\n"
        "[Window]\n"
        "Left=10\n"
        "\n"
        "[programm settings]\n"
        "Port Name = COM4\n"
        "Baud=9600\n"
        "\n"
        "[Fields]\n"
        "Call_Long=9\n"
        "; the installer's note\n"
        "Extra=yes\n"
        "N_1=222\n" +
            DefaultFieldLinesExcept({"N_1", "call_long"}) +
            "\n"
            "[Zone]\n"
            "Name=Hall");
}

TEST_F(SettingsFileTest, MissingKeysJoinTheirSectionAndMissingSectionsTheEnd)
{
    WriteBytes(path, "[Fields]\r\nN_2=5");
    SaveSettings(path, "COM2", DefaultConfig());
    // The only line, N_2 without a line end, gets its value replaced and a line end. The other
    // Fields keys follow it, and the absent Programm Settings section is added at the end after a
    // blank line, all in the CR LF that the file uses.
    EXPECT_EQ(ReadBytes(path),
        WithCrLf("[Fields]\nN_2=800\n" + DefaultFieldLinesExcept({"N_2"}) + "\n[Programm Settings]\nPort Name=COM2\n"));
}

// Hundreds of other sections with keys of the record's names, before and
// after its own: far more names than a settings file's, and each key of the
// record is still found, read and replaced where it stands.
TEST_F(SettingsFileTest, AmongManyOtherSectionsEachKeyIsFoundWhereItStands)
{
    std::string others;
    // 300 sections go before the record and 300 after it, each holding call_long and N_1, which
    // are keys of the record.
    for (int i = 0; i < 300; ++i)
        others += "[Other " + std::to_string(i) + "]\ncall_long=" + std::to_string(i) + "\nN_1=x\n";
    SaveSettings(path, "COM2", DefaultConfig());
    WriteBytes(path, others + ReadBytes(path) + others);

    SaveSettings(path, "COM3", UnusualRecord());
    std::string port;
    DeviceConfig loaded;
    LoadSettings(path, port, loaded);
    EXPECT_EQ(loaded, UnusualRecord());
    EXPECT_EQ(port, "COM3");
    const std::string text = ReadBytes(path);
    // find equal to rfind means "[Fields]" occurs once: the section was found and not added again.
    EXPECT_EQ(text.find("[Fields]"), text.rfind("[Fields]")) << "the keys were replaced, not added again";
    // The sections after Fields come through byte for byte.
    EXPECT_TRUE(text.ends_with(others));
}

TEST_F(SettingsFileTest, LineFeedInATextCannotStartKeysOfItsOwn)
{
    DeviceConfig config = DefaultConfig();
    config.channel(1).message = "x\n[Programm Settings]\nPort Name=EVIL";
    // A text with LFs would add lines of its own if written as it stands; the port staying COM1
    // after loading shows that no such line became a key.
    SaveSettings(path, "COM1", config);

    std::string port;
    DeviceConfig loaded;
    LoadSettings(path, port, loaded);
    EXPECT_EQ(port, "COM1");
    // Each LF in the text is saved as a space, so the text loads back with spaces.
    EXPECT_EQ(loaded.channel(1).message, "x [Programm Settings] Port Name=EVIL");
    // The lines that tavrin-cli prints are those of the file.
    const std::vector<SettingsEntry> entries = FieldEntries(config);
    const auto message = std::ranges::find(entries, "channel_1 message", &SettingsEntry::key);
    ASSERT_NE(message, entries.end());
    EXPECT_EQ(message->value, "x [Programm Settings] Port Name=EVIL");
}

TEST_F(SettingsFileTest, SaveKeepsTheFilePermissions)
{
    WriteBytes(path, "[Fields]\nN_1=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    SaveSettings(path, "COM1", DefaultConfig());
    struct stat info { };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits that st_mode also
    // carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SettingsFileTest, SettingsPathThatIsAFolderLoadsDefaultsAndFailsToSave)
{
    // A folder at the settings path is no file to load, so loading gives defaults, and the save
    // refuses to put a file over it.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    std::string port;
    DeviceConfig config;
    LoadSettings(path, port, config);
    EXPECT_EQ(config, DefaultConfig());
    try {
        SaveSettings(path, "COM1", DefaultConfig());
        FAIL() << "saving over a folder succeeded";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
    }
}

// ---- Reading values: one file per row, the whole record compared.

struct LoadCase {
    const char* name;
    std::string file;
    std::function<void(DeviceConfig&)> expect;  // applied to the defaults
    // The port the file should give; COM1 when it names none.
    std::string port = "COM1";
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class SettingsLoadTest : public ::testing::TestWithParam<LoadCase> { };

TEST_P(SettingsLoadTest, ReadsEachKeyOrItsDefault)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    WriteBytes(path, GetParam().file);

    std::string port = "COM9";
    // COM9 and the unusual record make any value that loading fails to reset show up in the
    // comparison against the defaults.
    DeviceConfig config = UnusualRecord();
    LoadSettings(path, port, config);

    DeviceConfig expected = DefaultConfig();
    GetParam().expect(expected);
    EXPECT_EQ(config, expected);
    EXPECT_EQ(port, GetParam().port);
}

void Unchanged(DeviceConfig&) { }

// Booleans take any integer, and any nonzero one is true. Integers take decimal with a sign, or
// hex after 0x, 0X or $, so "$1E" is 30 and "-$10" is -16. A value outside int32, with trailing
// letters, or empty gives the key's default, while an empty text stays empty and a ch_time of 15
// is kept as read.
const LoadCase kLoadCases[] = {
    {"OnlyN2", "[Fields]\r\nN_2=123\r\n", [](DeviceConfig& c) { c.N_2 = "123"; }},
    {"PortCom7", "[Programm Settings]\r\nPort Name=COM7\r\n", Unchanged, "COM7"},
    {"BooleanTwoIsTrue", "[Fields]\nuse_N1=2\n", [](DeviceConfig& c) { c.use_N1 = true; }},
    {"BooleanMinusOneIsTrue", "[Fields]\nchannel_4 level=-1\n", [](DeviceConfig& c) { c.channel(4).level = true; }},
    {"BooleanZeroIsFalse", "[Fields]\nuse_N3=0\n", [](DeviceConfig& c) { c.use_N3 = false; }},
    {"BooleanHexZeroIsFalse", "[Fields]\nstart init=$0\n", [](DeviceConfig& c) { c.start_init = false; }},
    {"BooleanWordGivesDefault", "[Fields]\nuse_N3=no\nuse_N1=yes\n", Unchanged},
    {"HexLowerPrefix", "[Fields]\ncall_long=0x1E\n", [](DeviceConfig& c) { c.call_long = 30; }},
    {"HexUpperPrefix", "[Fields]\ncall_long=0X1e\n", [](DeviceConfig& c) { c.call_long = 30; }},
    {"HexDollar", "[Fields]\ncall_long=$1E\n", [](DeviceConfig& c) { c.call_long = 30; }},
    {"HexNegative", "[Fields]\nstart_delay=-$10\n", [](DeviceConfig& c) { c.start_delay = -16; }},
    {"DecimalSigns", "[Fields]\nstart_delay=-5\ncall_long=+7\n",
        [](DeviceConfig& c) {
            c.start_delay = -5;
            c.call_long = 7;
        }},
    {"Int32Limits", "[Fields]\ncall_long=2147483647\nstart_delay=-2147483648\n",
        [](DeviceConfig& c) {
            c.call_long = 2147483647;
            c.start_delay = -2147483647 - 1;
        }},
    {"BeyondInt32GivesDefault",
        "[Fields]\ncall_long=2147483648\nstart_delay=-2147483649\nchannel_1 ch_time=0x80000000\n"
        "channel_1 long_n1=99999999999999999999999\n",
        Unchanged},
    {"LettersGiveDefault", "[Fields]\ncall_long=abc\nchannel_1 ch_time=12abc\nchannel_1 long_n1=0x\n", Unchanged},
    {"EmptyValueGivesDefault", "[Fields]\ncall_long=\nchannel_1 long_n1=$\nchannel_2 ch_time=-\n", Unchanged},
    {"OutOfRangeValueKeptUnchanged", "[Fields]\nchannel_2 ch_time=15\n",
        [](DeviceConfig& c) { c.channel(2).ch_time = 15; }},
    {"WhitespaceAroundKeyAndValue", "  [Fields]  \n  call_long \t=  45 \t\n channel_3 message =  a  b  \n",
        [](DeviceConfig& c) {
            c.call_long = 45;
            c.channel(3).message = "a  b";
        }},
    {"NamesMatchInAnyCase", "[FIELDS]\nCALL_LONG=1\nChannel_1 Message=m\n[programm SETTINGS]\nport name=COM5\n",
        [](DeviceConfig& c) {
            c.call_long = 1;
            c.channel(1).message = "m";
        },
        "COM5"},
    {"EmptyTextIsEmptyNotDefault", "[Fields]\nN_1=\n", [](DeviceConfig& c) { c.N_1 = ""; }},
    {"TextBytesAsTheyAre", "[Fields]\nchannel_2 message=\xC2\xF5\xEE\xE4 \"2\"\n",
        [](DeviceConfig& c) { c.channel(2).message = "\xC2\xF5\xEE\xE4 \"2\""; }},
    {"FirstOfTwoKeysCounts", "[Fields]\ncall_long=1\ncall_long=2\n", [](DeviceConfig& c) { c.call_long = 1; }},
    {"KeyInOtherSectionIgnored", "[Other]\ncall_long=1\n[Fields]\n;call_long=2\n", Unchanged},
    {"GarbledBytes", std::string("\0\xFF[[=]\n=\n\x1A\r\r\n[Fields\nN_1", 23), Unchanged},
    {"EmptyFile", "", Unchanged},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsLoadTest, ::testing::ValuesIn(kLoadCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsLoadTest, BooleanTwoIsWrittenBackAsOne)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    WriteBytes(path, "[Fields]\nuse_N1=2\n");
    std::string port;
    DeviceConfig config;
    LoadSettings(path, port, config);
    SaveSettings(path, port, config);
    // The 2 read as true is written back as 1, as the search for the whole line shows.
    EXPECT_NE(ReadBytes(path).find("\nuse_N1=1\n"), std::string::npos);
}

// ---- A failed save: the error names the file, and the old file is whole.

struct SaveFailureCase {
    const char* name;
    // Sets up the failure before the save and may return an object that must outlive the save.
    std::function<std::unique_ptr<test::FileSizeLimit>(const TempDir&)> arrange;
    const char* condition;
};

void PrintTo(const SaveFailureCase& c, std::ostream* out) { *out << c.name; }

class SettingsSaveFailureTest : public ::testing::TestWithParam<SaveFailureCase> { };

TEST_P(SettingsSaveFailureTest, LeavesTheOldFileWhole)
{
    TempDir folder;
    const std::string path = (folder / "settings.ini").string();
    // CR LF text with a comment line, so a damaged or replaced file would show in the byte
    // comparison.
    const std::string old = "; mine\r\n[Programm Settings]\r\nPort Name=COM3\r\n[Fields]\r\ncall_long=5\r\n";
    WriteBytes(path, old);

    std::string what;
    {
        // The returned object lives only inside this block, so it is gone before the old file is
        // read back and the folder is listed.
        auto limit = GetParam().arrange(folder);
        try {
            SaveSettings(path, "COM4", UnusualRecord());
        } catch (const StorageError& e) {
            what = e.what();
        }
    }
    // Gives the folder and the file ordinary permissions again, whatever the case set, before any
    // check below can end the test.
    chmod(folder.Path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(what, path + ": " + GetParam().condition);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"settings.ini"}) << "no temporary file left";
}

// The disk-full case returns its FileSizeLimit of 100 so that the limit stays in force for the
// save.
const SaveFailureCase kSaveFailures[] = {
    {"ReadOnlyFileInReadOnlyFolder",
        [](const TempDir& folder) -> std::unique_ptr<test::FileSizeLimit> {
            // With the file and its folder both read-only, the save can neither write the file nor
            // create a new one beside it.
            chmod((folder / "settings.ini").c_str(), 0444);
            chmod(folder.Path().c_str(), 0555);
            return nullptr;
        },
        "access denied"},
    {"DiskFull", [](const TempDir&) { return std::make_unique<test::FileSizeLimit>(100); }, "disk full"},
};

INSTANTIATE_TEST_SUITE_P(Failures, SettingsSaveFailureTest, ::testing::ValuesIn(kSaveFailures),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
