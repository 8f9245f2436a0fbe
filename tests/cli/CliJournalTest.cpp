// The journal of tavrin-cli: a copy of the program in a folder of its own
// keeps its journal beside its settings.ini; the device commands and the
// programming station against the simulated device, and "journal" reading it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "SimulatedDevice.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CliJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members are set up in declaration order, so dir_ already exists here and home_ and
        // executable_ name paths inside it; copy_file needs home_ to exist first.
        fs::create_directories(home_);
        fs::copy_file(kCliPath, executable_);
        // defaults.bin lives in dir_, outside home_, so the record that "program" and "compare"
        // use is never a file in the journal folder.
        SaveConfigFile(Path("defaults.bin"), DefaultConfig());
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path JournalDir() const { return home_ / "journal"; }
    std::vector<std::string> JournalFiles() const
    {
        // A journal folder that was never made counts as no files, without passing a missing
        // folder to FileNames.
        return fs::exists(JournalDir()) ? FileNames(JournalDir()) : std::vector<std::string>{};
    }

    // A device holding image; under Wine behind Wine's COM1.
    sim::SimulatedDevice& Device(const ConfigImage& image)
    {
        // Natively the test reaches the device by its own terminal path; under Wine the simulated
        // device is linked into Wine's ports folder as COM1, which is why Port() then answers
        // "COM1".
        sim::Options options;
        if (!kWinePortsDir.empty())
            options.linkPath = kWinePortsDir + "/COM1";
        // Assigning device_ destroys any device an earlier call started, so a test has one device
        // at a time.
        device_ = std::make_unique<sim::SimulatedDevice>(options);
        device_->SetImage(image);
        device_->Start();
        return *device_;
    }
    // Must follow Device(): on the native path it reads device_, which is null before.
    std::string Port() const { return kWinePortsDir.empty() ? device_->TerminalPath() : "COM1"; }

    CliResult Run(std::vector<std::string> args) const { return RunCli(args, executable_.string()); }
    CliResult OnDevice(const std::string& command, const std::string& operand, const std::string& option = "")
    {
        // The operand comes after the port, and an option such as --no-journal is appended last.
        std::vector<std::string> args = {command, "--port", Port(), operand};
        if (!option.empty())
            args.push_back(option);
        return Run(args);
    }

    TempDir dir_;
    fs::path home_ = dir_ / "home";
    fs::path executable_ = home_ / fs::path(kCliPath).filename();
    // Owned by the fixture, so the device runs until the test's fixture is destroyed.
    std::unique_ptr<sim::SimulatedDevice> device_;
};

// The journal's lines, "N  date time  operation  port  ...  path", split at two spaces.
std::vector<std::vector<std::string>> Columns(const std::string& out)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(out)) {
        std::vector<std::string> cells;
        // Cells are cut at runs of two or more spaces, so single spaces stay inside a cell: "  2
        // d t  program  COM1  differed from what the device held  /p/2" gives "2", "d t",
        // "program", "COM1", the difference and "/p/2"; the last cell runs to npos and ends the
        // loop, and a blank line gives an empty row.
        for (std::size_t start = line.find_first_not_of(' '); start != std::string::npos;) {
            const std::size_t gap = line.find("  ", start);
            cells.push_back(line.substr(start, gap - start));
            start = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
        }
        rows.push_back(cells);
    }
    return rows;
}

// A customer's configuration overwritten by mistake, and programmed back from the journal.
TEST_F(CliJournalTest, AWrongProgrammingIsUndoneFromTheJournal)
{
    // The device starts unlike the defaults, so programming the defaults overwrites something and
    // the journal can tell the difference.
    const ConfigImage customers = MakeArray(UnlikeDefaults());
    sim::SimulatedDevice& device = Device(customers);

    EXPECT_EQ(OnDevice("read", Path("out.bin")).exitCode, 0);
    EXPECT_EQ(OnDevice("program", Path("defaults.bin")).exitCode, 0);
    EXPECT_EQ(OnDevice("compare", Path("defaults.bin")).exitCode, 0);
    ASSERT_EQ(device.Image(), MakeArray(DefaultConfig()));

    const CliResult list = Run({"journal"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The compare read the device as the programming left it.
    const auto rows = Columns(list.out);
    // Three commands give three entries, listed newest first: entry 1 is the compare's read, 2 the
    // programming, 3 the first read.
    ASSERT_EQ(rows.size(), 3u) << list.out;
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][2], "read");
    EXPECT_EQ(rows[1][2], "program");
    EXPECT_EQ(rows[1][4], "differed from what the device held");
    EXPECT_EQ(rows[2][0], "3");
    EXPECT_EQ(rows[2][2], "read");
    EXPECT_EQ(rows[1][3], rows[2][3]) << "one port";
    // A read's row has number, date and time, operation, port and path; only the programming adds
    // the difference column.
    EXPECT_EQ(rows[2].size(), 5u) << "a read tells no difference";
    // One file per entry in the journal folder.
    EXPECT_EQ(JournalFiles().size(), 3u);

    const CliResult shown = Run({"journal", "--show", "3"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // An entry shown from the journal prints exactly as "show" prints the file the first read
    // wrote.
    EXPECT_EQ(shown.out, Run({"show", Path("out.bin")}).out);
    EXPECT_EQ(Run({"journal", "--show=3", "--json"}).out, Run({"show", "--json", Path("out.bin")}).out);

    // The last cell of entry 3 is the path of the file the journal kept; programming it puts the
    // customer's image back on the device.
    const CliResult undone = OnDevice("program", rows[2].back());
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(device.Image(), customers);
}

TEST_F(CliJournalTest, TheOptionAndSettingsIniSwitchTheJournalOff)
{
    Device(MakeArray(UnlikeDefaults()));
    // --no-journal goes after the operand and keeps both commands out of the journal.
    EXPECT_EQ(OnDevice("read", Path("out.bin"), "--no-journal").exitCode, 0);
    EXPECT_EQ(OnDevice("program", Path("defaults.bin"), "--no-journal").exitCode, 0);
    EXPECT_FALSE(fs::exists(JournalDir()));

    // settings.ini beside the copied program, with Journal=0, switches the journal off without the
    // option.
    std::ofstream(home_ / "settings.ini") << "[Programm Settings]\nPort Name=COM1\n[Journal]\nJournal=0\n";
    EXPECT_EQ(OnDevice("compare", Path("defaults.bin")).exitCode, 0);
    EXPECT_FALSE(fs::exists(JournalDir()));
    // With no journal, "journal" succeeds and prints nothing.
    EXPECT_EQ(Run({"journal"}).out, "");
}

// The read's outcome stands: its file is written and the exit status is 0.
TEST_F(CliJournalTest, AJournalThatCannotBeWrittenIsSaidOnStandardError)
{
    // A plain file at the folder's path makes creating the journal folder fail.
    WriteBytes(JournalDir(), "a file where the folder belongs");
    Device(MakeArray(UnlikeDefaults()));

    const CliResult result = OnDevice("read", Path("out.bin"));
    EXPECT_EQ(result.exitCode, 0);
    const ConfigImage image = MakeArray(UnlikeDefaults());
    EXPECT_EQ(ReadBytes(Path("out.bin")), std::string(image.begin(), image.end()));
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    // rfind with position 0 tests only for the prefix.
    EXPECT_EQ(lines[0].rfind("tavrin-cli: journal not written: ", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("journal: not a folder")) << lines[0] << ": the folder's path, said as it is";
}

// The programming station against devices connected one after another.
class CliJournalStationTest : public CliJournalTest {
protected:
    void SetUp() override
    {
        CliJournalTest::SetUp();
        // station.bin is what the station programs onto every device; the devices start with other
        // images.
        SaveConfigFile(Path("station.bin"), UnlikeDefaults());
    }

    std::unique_ptr<CliProcess> StartStation()
    {
        // --repeat keeps the station running device after device; Link() names a path that exists
        // only while Present has a device there.
        auto station = std::make_unique<CliProcess>(executable_.string(),
            std::vector<std::string>{"program", Path("station.bin"), "--repeat", "--port", Link()});
        // Waits for the first mention of Ctrl-C so no device is connected before the station is
        // ready.
        EXPECT_TRUE(station->WaitForOutput("Ctrl-C", 1, 10s));
        return station;
    }

    // Connects a device holding image, waits for the station to program it
    // (the count-th programming), disconnects it and waits for the station to see it gone.
    void Present(CliProcess& station, const ConfigImage& image, int count)
    {
        sim::Options options;
        options.linkPath = Link();
        sim::SimulatedDevice device(options);
        device.SetImage(image);
        device.Start();
        // count is the total number of success lines since the station started, since
        // WaitForOutput counts everything collected so far.
        EXPECT_TRUE(station.WaitForOutput("Данные успешно записаны!", count, 15s)) << "device " << count;
        device.Stop();
        // Gives the station time to see the link gone before the next device appears at the same
        // path.
        std::this_thread::sleep_for(5s);
    }

    std::string Link() const { return Path("COM-station"); }

    // The station's error lines but the two that tell, once, that the port is
    // missing while no device is connected.
    std::vector<std::string> OtherErrors(const std::string& err) const
    {
        std::vector<std::string> other;
        // Drops the lines naming the missing link or saying " no such port"; anything else is an
        // unexpected error.
        for (const std::string& line : Lines(err))
            if (line.find("Не удается открыть порт: " + Link()) == std::string::npos &&
                line.find(" no such port") == std::string::npos)
                other.push_back(line);
        return other;
    }
};

ConfigImage Other(int callLong)
{
    DeviceConfig config = DefaultConfig();
    // Only call_long changes, so Other(10) and Other(20) are images that differ from each other.
    config.call_long = callLong;
    return MakeArray(config);
}

// The configuration each programming overwrites is kept, and each
// programming: the same factory image device after device is read each time,
// since a programming came between.
TEST_F(CliJournalStationTest, KeepsEachOverwrittenConfigurationAndEachProgramming)
{
    auto station = StartStation();
    Present(*station, Other(10), 1);
    Present(*station, Other(10), 2);
    Present(*station, Other(20), 3);
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(OtherErrors(result.err), std::vector<std::string>{}) << result.err;

    const auto rows = Columns(Run({"journal"}).out);
    // Each programming adds two entries, a read of the overwritten image and the programming, so
    // three devices give six rows.
    ASSERT_EQ(rows.size(), 6u);
    // Newest first: entry 2 kept the third device's image, entries 4 and 6 the first two.
    const ConfigImage kept[] = {Other(20), Other(10), Other(10)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[2 * i][2], "program");
        EXPECT_EQ(rows[2 * i][4], "differed from what the device held");
        EXPECT_EQ(rows[2 * i + 1][2], "read");
        WriteBytes(Path("kept.bin"), std::string(kept[i].begin(), kept[i].end()));
        // The kept image is compared through "show" output, entry by entry: 2, 4, 6.
        EXPECT_EQ(Run({"journal", "--show", std::to_string(2 * i + 2)}).out, Run({"show", Path("kept.bin")}).out)
            << "entry " << 2 * i + 2;
    }
}

// Programming goes on; the failure is said once however many entries fail.
TEST_F(CliJournalStationTest, AJournalThatCannotBeWrittenIsSaidOnce)
{
    WriteBytes(JournalDir(), "a file where the folder belongs");
    auto station = StartStation();
    Present(*station, Other(10), 1);
    Present(*station, Other(20), 2);
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Both devices are programmed although no entry could be written.
    EXPECT_NE(result.out.find("Devices programmed: 2, failures: 0\n"), std::string::npos) << result.out;
    EXPECT_EQ(CountOf(result.err, "tavrin-cli: journal not written: "), 1) << result.err;
    // The journal line is the one error left after the filtering, so nothing else went wrong.
    EXPECT_EQ(OtherErrors(result.err).size(), 1u) << result.err;
}

// One refused use of "journal": name becomes the test's suffix, exitCode and err are the expected
// status and the whole of standard error.
struct ShowCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* err;
};

class CliJournalShowTest : public CliJournalTest, public ::testing::WithParamInterface<ShowCase> { };

TEST_P(CliJournalShowTest, AnEntryOutsideTheListIsRefused)
{
    const ShowCase& row = GetParam();
    Device(MakeArray(UnlikeDefaults()));
    // One read leaves a list of exactly one entry.
    ASSERT_EQ(OnDevice("read", Path("out.bin")).exitCode, 0);

    const CliResult result = Run(row.args);
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.err);
}

// A number past the list fails with status 1 and names the list's length; usage mistakes fail with
// status 2 and the usage line.
INSTANTIATE_TEST_SUITE_P(Numbers, CliJournalShowTest,
    ::testing::Values(
        ShowCase{"BeyondTheList", {"journal", "--show", "2"}, 1, "tavrin-cli: no journal entry 2 (the list has 1)\n"},
        ShowCase{"Zero", {"journal", "--show", "0"}, 2,
            "tavrin-cli: --show takes an entry's number from the list; usage: tavrin-cli journal [--show N] "
            "[--json]\n"},
        ShowCase{"NotANumber", {"journal", "--show", "1x"}, 2,
            "tavrin-cli: --show takes an entry's number from the list; usage: tavrin-cli journal [--show N] "
            "[--json]\n"},
        ShowCase{"JsonWithoutShow", {"journal", "--json"}, 2,
            "tavrin-cli: --json goes with --show; usage: tavrin-cli journal [--show N] [--json]\n"},
        ShowCase{"ShowTwice", {"journal", "--show", "1", "--show", "1"}, 2,
            "tavrin-cli: --show given twice; usage: tavrin-cli journal [--show N] [--json]\n"}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
