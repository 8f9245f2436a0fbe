// The journal on real files in a fresh folder: the names of its entries, what
// it leaves out, how far it grows, what a failure to write does, and its list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "AppPaths.h"
#include "FileIo.h"
#include "Journal.h"
#include "SettingsFile.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::vector<std::string> Utf8Names(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(Utf8(entry.path().filename()));
    std::ranges::sort(names);
    return names;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// An image unlike the others of a test: the defaults with one byte changed.
ConfigImage Image(int n)
{
    ConfigImage image = MakeArray(DefaultConfig());
    image[85] = static_cast<uint8_t>(n);
    image[86] = static_cast<uint8_t>(n >> 8);
    return image;
}

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

std::string Bytes(const ConfigImage& image) { return std::string(image.begin(), image.end()); }

class JournalTest : public ::testing::Test {
protected:
    fs::path Dir() const { return folder / "journal"; }
    std::vector<std::string> Names() const { return Utf8Names(Dir()); }

    // Each entry one second after the one before unless a test holds the clock.
    std::optional<StorageError> Record(JournalOperation operation, const std::string& port, const ConfigImage& image)
    {
        std::optional<StorageError> failure = journal.Record(operation, port, image);
        now += advance;
        return failure;
    }

    TempDir folder;
    std::time_t now = LocalTime(2026, 12, 15, 9, 6, 19);
    int advance = 1;
    Journal journal{Utf8(Dir()), [this] { return now; }};
};

TEST_F(JournalTest, AnEntryIsNamedByLocalTimeNumberOperationAndPortAndHoldsTheImage)
{
    EXPECT_EQ(Record(JournalOperation::Read, "COM3", Image(1)), std::nullopt);
    EXPECT_EQ(Record(JournalOperation::Program, "COM3", Image(2)), std::nullopt);

    EXPECT_EQ(Names(),
        (std::vector<std::string>{"2026-12-15 09.06.19 #1 read COM3.bin", "2026-12-15 09.06.20 #2 program COM3.bin"}));
    EXPECT_EQ(ReadBytes(Dir() / "2026-12-15 09.06.19 #1 read COM3.bin"), Bytes(Image(1)));
    EXPECT_EQ(ReadBytes(Dir() / "2026-12-15 09.06.20 #2 program COM3.bin"), Bytes(Image(2)));
}

// A read that repeats its port's newest entry is left out, so that a station
// that meets the same image device after device keeps it once; but only while
// nothing else happened on that port. Every programming is kept.
TEST_F(JournalTest, OnlyAReadThatRepeatsItsPortsNewestEntryIsLeftOut)
{
    Record(JournalOperation::Read, "COM3", Image(1));
    Record(JournalOperation::Read, "COM3", Image(1));  // the same: left out
    Record(JournalOperation::Read, "COM4", Image(1));  // another port
    Record(JournalOperation::Read, "COM3", Image(1));  // another port's entry between: left out
    Record(JournalOperation::Program, "COM3", Image(1));  // a programming
    Record(JournalOperation::Program, "COM3", Image(1));  // a programming again
    Record(JournalOperation::Read, "COM3", Image(1));  // a programming between
    Record(JournalOperation::Read, "COM3", Image(2));
    Record(JournalOperation::Read, "COM3", Image(1));  // equal to an older entry only

    EXPECT_EQ(Names(),
        (std::vector<std::string>{"2026-12-15 09.06.19 #1 read COM3.bin", "2026-12-15 09.06.21 #2 read COM4.bin",
            "2026-12-15 09.06.23 #3 program COM3.bin", "2026-12-15 09.06.24 #4 program COM3.bin",
            "2026-12-15 09.06.25 #5 read COM3.bin", "2026-12-15 09.06.26 #6 read COM3.bin",
            "2026-12-15 09.06.27 #7 read COM3.bin"}));
}

// A configuration programmed, another device read, the first configuration
// programmed back from the journal: the last programming is kept and marked
// as a change, and undoing it finds the read just below it.
TEST_F(JournalTest, AProgrammingBackFromTheJournalIsListedAsAChange)
{
    Record(JournalOperation::Program, "COM3", Image(1));
    Record(JournalOperation::Read, "COM3", Image(2));
    Record(JournalOperation::Program, "COM3", Image(1));

    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].operation, JournalOperation::Program);
    EXPECT_EQ(entries[0].differedFromDevice, true);
    EXPECT_EQ(ReadBytes(FromUtf8(entries[1].path)), Bytes(Image(2)));
}

// The entries are numbered in the order of writing, whatever their operation
// and port and whatever the clock does (one second holding many, a change of
// time zone or the end of summer time taking it back), and the list keeps that order.
TEST_F(JournalTest, EntriesAreListedInTheOrderOfWritingWhateverTheClockDoes)
{
    advance = 0;
    Record(JournalOperation::Read, "COM3", Image(1));
    Record(JournalOperation::Program, "COM3", Image(2));
    for (int n = 3; n <= 11; ++n) {
        if (n == 6)
            advance = -3600;
        Record(JournalOperation::Read, "COM3", Image(n));
    }

    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 11u);
    // Newest first: "#11" before "#10", and "#10" before "#9", though their names sort otherwise.
    for (int n = 11; n >= 1; --n)
        EXPECT_EQ(ReadBytes(FromUtf8(entries[11 - n].path)), Bytes(Image(n))) << "entry " << 12 - n;
    EXPECT_EQ(entries[0].time, "2026-12-15 04:06:19");
    EXPECT_EQ(entries[10].time, "2026-12-15 09:06:19");
    EXPECT_EQ(entries[9].operation, JournalOperation::Program);
    EXPECT_EQ(entries[9].differedFromDevice, true);
    EXPECT_TRUE(std::ranges::binary_search(Names(), "2026-12-15 09.06.19 #2 program COM3.bin"));
}

// The files of an earlier version, named without a number, keep their order
// (by time, then "-n" within a second) before every numbered entry.
TEST_F(JournalTest, AJournalOfAnEarlierVersionListsInItsOrderBeforeTheNumberedEntries)
{
    fs::create_directories(Dir());
    const char* earlier[] = {"2026-12-15 09.06.19 read COM3.bin", "2026-12-15 09.06.19-2 program COM3.bin",
        "2026-12-15 09.06.19-10 read COM3.bin", "2026-12-15 09.06.19-9 read COM4.bin",
        "2026-12-15 09.07.00 read COM3.bin"};
    for (int n = 0; n < 5; ++n)
        WriteBytes(Dir() / earlier[n], Bytes(Image(n)));
    now = LocalTime(2026, 12, 15, 8, 0, 0);  // before them all
    Record(JournalOperation::Read, "COM5", Image(5));

    std::vector<std::string> listed;
    for (const JournalEntry& entry : journal.Entries())
        listed.push_back(fs::path(FromUtf8(entry.path)).filename().string());
    EXPECT_EQ(listed,
        (std::vector<std::string>{
            "2026-12-15 08.00.00 #1 read COM5.bin", earlier[4], earlier[2], earlier[3], earlier[1], earlier[0]}));
}

// Writers that keep entries at once within one second, as two programs that
// read one port one after the other do (each choosing its entry's name after
// it released the port): every entry is kept under a name of its own.
TEST_F(JournalTest, EntriesWrittenAtOnceAreAllKept)
{
    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([this, w] {
            Journal own(Utf8(Dir()), [this] { return now; });
            for (int i = 0; i < kEach; ++i)
                EXPECT_EQ(own.Record(JournalOperation::Read, "COM3", Image(100 * w + i)), std::nullopt);
        });
    for (std::thread& writer : writers)
        writer.join();

    std::set<std::string> kept;
    for (const JournalEntry& entry : journal.Entries())
        kept.insert(ReadBytes(FromUtf8(entry.path)));
    std::set<std::string> written;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kEach; ++i)
            written.insert(Bytes(Image(100 * w + i)));
    EXPECT_EQ(kept, written);
    EXPECT_EQ(Names().size(), written.size()) << "no temporary file is left";
}

struct PortCase {
    const char* name;
    std::string port;  // UTF-8, as messages show it
    std::string inFileName;  // UTF-8
};

class JournalPortTest : public JournalTest, public ::testing::WithParamInterface<PortCase> { };

// Each name makes a real file on this platform, and the list gives it back.
TEST_P(JournalPortTest, APortNameBecomesAFileNamePartThatEveryPlatformTakes)
{
    const PortCase& row = GetParam();
    EXPECT_EQ(PortInFileName(row.port), row.inFileName);

    EXPECT_EQ(Record(JournalOperation::Read, row.port, Image(1)), std::nullopt);
    EXPECT_EQ(Names(), std::vector<std::string>{"2026-12-15 09.06.19 #1 read " + row.inFileName + ".bin"});
    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].port, row.inFileName);
}

INSTANTIATE_TEST_SUITE_P(Names, JournalPortTest,
    ::testing::Values(PortCase{"ComPort", "COM3", "COM3"}, PortCase{"DeviceNode", "/dev/ttyUSB0", "ttyUSB0"},
        PortCase{"ByIdPath", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0",
            "serial_by-id_usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0"},
        PortCase{"WindowsDevicePath", "\\\\.\\COM10", "__._COM10"},
        PortCase{"CharactersWindowsForbids", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        PortCase{"ControlCharacters", "COM\t1\n", "COM_1_"}, PortCase{"ReservedWindowsName", "CON", "CON"},
        PortCase{"Cyrillic", "Порт 1", "Порт 1"},
        // 60 times "я", two bytes each in UTF-8: the 100th byte would halve the 49th.
        PortCase{"LongNameCutBetweenCharacters", "/x/" + Repeat("я", 60), "_x_" + Repeat("я", 48)},
        PortCase{"Empty", "", "_"}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// 1,000 entries made by hand, one a minute, with files that are no entries among them.
class JournalRotationTest : public JournalTest {
protected:
    void SetUp() override
    {
        fs::create_directories(Dir());
        for (int n = 0; n < static_cast<int>(Journal::kKeptEntries); ++n) {
            const std::time_t time = LocalTime(2026, 1, 1, 0, 0, 0) + 60 * n;
            char name[64];
            std::strftime(name, sizeof name, "%Y-%m-%d %H.%M.%S read COM1.bin", std::localtime(&time));
            WriteBytes(Dir() / name, Bytes(Image(n)));
        }
        WriteBytes(Dir() / "notes.txt", "mine");
        WriteBytes(Dir() / "0000-00-00 00.00.00 copy.bin", "mine");
        fs::create_directory(Dir() / "0000-00-00 00.00.00 read COM1.bin");
    }
};

TEST_F(JournalRotationTest, TheNewestThousandEntriesAreKeptAndOtherFilesLeftAlone)
{
    const std::string oldest = "2026-01-01 00.00.00 read COM1.bin";
    const std::string second = "2026-01-01 00.01.00 read COM1.bin";
    ASSERT_EQ(journal.Entries().size(), Journal::kKeptEntries);

    Record(JournalOperation::Read, "COM1", Image(5000));
    std::vector<std::string> names = Names();
    EXPECT_EQ(names.size(), Journal::kKeptEntries + 3);
    EXPECT_FALSE(std::ranges::binary_search(names, oldest));
    EXPECT_TRUE(std::ranges::binary_search(names, second));
    EXPECT_TRUE(std::ranges::binary_search(names, "2026-12-15 09.06.19 #1 read COM1.bin"));
    EXPECT_TRUE(std::ranges::binary_search(names, "notes.txt"));
    EXPECT_TRUE(std::ranges::binary_search(names, "0000-00-00 00.00.00 copy.bin"));
    EXPECT_TRUE(fs::is_directory(Dir() / "0000-00-00 00.00.00 read COM1.bin"));

    // Entries that came in beside it meanwhile go too, down to the thousand.
    WriteBytes(Dir() / "2026-06-01 00.00.00 program COM2.bin", Bytes(Image(1)));
    WriteBytes(Dir() / "2026-06-01 00.00.01 program COM2.bin", Bytes(Image(2)));
    Record(JournalOperation::Read, "COM1", Image(5001));
    names = Names();
    EXPECT_EQ(names.size(), Journal::kKeptEntries + 3);
    EXPECT_FALSE(std::ranges::binary_search(names, second));
    EXPECT_EQ(journal.Entries().size(), Journal::kKeptEntries);
}

// The clock went back behind every kept entry (a change of time zone, the end
// of summer time, a correction): the entry just written is the newest all the
// same, and the oldest goes, not it.
TEST_F(JournalRotationTest, AnEntryWrittenAfterTheClockWentBackIsTheNewestAndStays)
{
    now = LocalTime(2025, 6, 1, 12, 0, 0);
    Record(JournalOperation::Program, "COM1", Image(5000));
    now -= 3600;
    Record(JournalOperation::Read, "COM1", Image(5001));

    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), Journal::kKeptEntries);
    EXPECT_EQ(entries[0].time, "2025-06-01 11:00:01");
    EXPECT_EQ(ReadBytes(FromUtf8(entries[0].path)), Bytes(Image(5001)));
    EXPECT_EQ(entries[1].time, "2025-06-01 12:00:00");
    EXPECT_EQ(ReadBytes(FromUtf8(entries[1].path)), Bytes(Image(5000)));
    EXPECT_EQ(ReadBytes(FromUtf8(entries[2].path)), Bytes(Image(Journal::kKeptEntries - 1)));
    EXPECT_FALSE(fs::exists(Dir() / "2026-01-01 00.00.00 read COM1.bin"));
    EXPECT_FALSE(fs::exists(Dir() / "2026-01-01 00.01.00 read COM1.bin"));
    EXPECT_TRUE(fs::exists(Dir() / "2026-01-01 00.02.00 read COM1.bin"));
}

// A journal that cannot be written fails no caller: a failure is returned
// once and kept while the journal stays broken; once it works again, nothing
// is kept, and the next failure is said again.
TEST_F(JournalTest, AJournalThatCannotBeWrittenSaysSoOnceWhileItStaysBroken)
{
    WriteBytes(Dir(), "a file where the folder belongs");

    const std::optional<StorageError> first = Record(JournalOperation::Read, "COM3", Image(1));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->what(), Utf8(Dir()) + ": not a folder");
    EXPECT_EQ(Record(JournalOperation::Program, "COM3", Image(2)), std::nullopt);
    ASSERT_TRUE(journal.Failure().has_value());
    EXPECT_STREQ(journal.Failure()->what(), first->what());
    EXPECT_TRUE(journal.Entries().empty());

    fs::remove(Dir());
    EXPECT_EQ(Record(JournalOperation::Read, "COM3", Image(3)), std::nullopt);
    EXPECT_EQ(Names(), std::vector<std::string>{"2026-12-15 09.06.21 #1 read COM3.bin"});
    EXPECT_EQ(journal.Failure(), std::nullopt) << "the journal works again";

    fs::remove_all(Dir());
    WriteBytes(Dir(), "a file again");
    EXPECT_TRUE(Record(JournalOperation::Read, "COM3", Image(4)).has_value());
    EXPECT_TRUE(journal.Failure().has_value());
}

// The mark compares a programming with what the device was last known to
// hold on that port: the newest read or programming of that port before it.
TEST_F(JournalTest, TheListIsNewestFirstAndTellsWhetherAProgrammingChangedWhatTheDeviceHeld)
{
    Record(JournalOperation::Program, "COM3", Image(1));  // nothing known before it
    Record(JournalOperation::Read, "COM3", Image(1));
    Record(JournalOperation::Read, "COM4", Image(9));  // another port's read counts not
    Record(JournalOperation::Program, "COM3", Image(2));  // differed from the read
    Record(JournalOperation::Program, "COM3", Image(4));  // differed from the programming
    Record(JournalOperation::Program, "COM3", Image(4));  // the same as programmed
    Record(JournalOperation::Read, "COM3", Image(3));
    Record(JournalOperation::Program, "COM3", Image(3));  // the same as read
    WriteBytes(Dir() / "notes.txt", "mine");

    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 8u);
    const auto row = [](const JournalEntry& e) {
        return e.time + " " + JournalOperationName(e.operation) + " " + e.port +
            (e.differedFromDevice ? (*e.differedFromDevice ? " differed" : " same") : "");
    };
    EXPECT_EQ(row(entries[0]), "2026-12-15 09:06:26 program COM3 same");
    EXPECT_EQ(row(entries[1]), "2026-12-15 09:06:25 read COM3");
    EXPECT_EQ(row(entries[2]), "2026-12-15 09:06:24 program COM3 same");
    EXPECT_EQ(row(entries[3]), "2026-12-15 09:06:23 program COM3 differed");
    EXPECT_EQ(row(entries[4]), "2026-12-15 09:06:22 program COM3 differed");
    EXPECT_EQ(row(entries[5]), "2026-12-15 09:06:21 read COM4");
    EXPECT_EQ(row(entries[6]), "2026-12-15 09:06:20 read COM3");
    EXPECT_EQ(row(entries[7]), "2026-12-15 09:06:19 program COM3");
    EXPECT_EQ(entries[4].path, Utf8(Dir()) + kPathSeparator + "2026-12-15 09.06.22 #4 program COM3.bin");
}

TEST_F(JournalTest, AMissingFolderHasNoEntries) { EXPECT_TRUE(journal.Entries().empty()); }

TEST(JournalDirTest, IsBesideTheSettingsFile)
{
    EXPECT_EQ(JournalDirBeside("/home/ann/.config/tavrin/settings.ini"), "/home/ann/.config/tavrin/journal");
    EXPECT_EQ(JournalDirBeside("C:\\Tavrin\\settings.ini"), "C:\\Tavrin\\journal");
}

struct SwitchCase {
    const char* name;
    const char* settings;  // nullptr: no settings file
    bool on;
};

class JournalSwitchTest : public ::testing::TestWithParam<SwitchCase> { };

TEST_P(JournalSwitchTest, SettingsIniSwitchesTheJournalOffInItsOwnSection)
{
    TempDir folder;
    const std::string path = Utf8(folder / "settings.ini");
    if (GetParam().settings)
        WriteBytes(folder / "settings.ini", GetParam().settings);
    EXPECT_EQ(JournalSwitchedOn(path), GetParam().on);

    // Saving the window's settings keeps the section as it stands.
    SaveSettings(path, "COM2", DefaultConfig());
    EXPECT_EQ(JournalSwitchedOn(path), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Settings, JournalSwitchTest,
    ::testing::Values(SwitchCase{"NoFile", nullptr, true}, SwitchCase{"NoSection", "[Fields]\nN_1=1\n", true},
        SwitchCase{"Off", "[Programm Settings]\nPort Name=COM1\n\n[Journal]\nJournal=0\n", false},
        SwitchCase{"OffInAnyLetterCase", "[journal]\r\n journal = 0\r\n", false},
        SwitchCase{"On", "[Journal]\nJournal=1\n", true}, SwitchCase{"NotANumber", "[Journal]\nJournal=no\n", true},
        SwitchCase{"KeyInAnotherSection", "[Fields]\nJournal=0\n", true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
