// The programming station on several ports at once, and with a list of files,
// one for each device: tavrin-cli program A.bin [B.ini ...] --repeat --port P [--port Q ...].

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "Exchanges.h"
#include "SerialPort.h"
#include "SettingsFile.h"
#include "SimulatedDevice.h"
#include "StationDevices.h"
#include "TempDir.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CliStationLanesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Port(int lane) const { return Path("COM-lane" + std::to_string(lane)); }

    // The file's own configuration: each file of a test holds another one.
    DeviceConfig FileConfig(const std::string& file) const
    {
        DeviceConfig config = DefaultConfig();
        config.call_long = 10 + static_cast<int>(std::hash<std::string>{}(file) % 80);
        config.channel(2).message = file;
        return config;
    }
    ConfigImage FileImage(const std::string& file) const { return MakeArray(FileConfig(file)); }

    // Writes each file, a settings file for a name ending in .ini, and returns their paths.
    std::vector<std::string> WriteFiles(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            if (name.ends_with(".ini"))
                SaveSettings(Path(name), "COM1", FileConfig(name));
            else
                SaveConfigFile(Path(name), FileConfig(name));
            paths.push_back(Path(name));
        }
        return paths;
    }

    std::unique_ptr<CliProcess> StartStation(const std::vector<std::string>& files, int lanes)
    {
        std::vector<std::string> args = {"program"};
        args.insert(args.end(), files.begin(), files.end());
        args.push_back("--repeat");
        for (int lane = 0; lane < lanes; ++lane)
            args.insert(args.end(), {"--port", Port(lane)});
        auto station = std::make_unique<CliProcess>(kCliPath, args);
        EXPECT_TRUE(station->WaitForOutput("Ctrl-C", 1, 10s));
        return station;
    }

    std::unique_ptr<sim::SimulatedDevice> Connect(int lane, const sim::Faults& faults = {})
    {
        sim::Options options;
        options.linkPath = Port(lane);
        options.faults = faults;
        auto device = std::make_unique<sim::SimulatedDevice>(options);
        device->Start();
        terminals_.push_back(device->TerminalPath());
        return device;
    }

    // No lock file names the station, and each port opens at once.
    void ExpectPortsReleased(pid_t station, int lanes)
    {
        for (const std::string& terminal : terminals_) {
            std::ifstream in(fs::path("/run/lock") / ("LCK.." + fs::path(terminal).filename().string()));
            long pid = 0;
            if (in >> pid) {
                EXPECT_NE(pid, station) << terminal;
            }
        }
        for (int lane = 0; lane < lanes; ++lane) {
            auto device = Connect(lane);
            auto port = MakeSystemPort("");
            EXPECT_TRUE(port->Open(Port(lane), kDeviceBaud, kDeviceTimeouts)) << Port(lane);
        }
    }

    TempDir dir_;
    std::vector<std::string> terminals_;
};

// The station's lines that end in "PORT [FILE ]text".
int LinesOf(const std::string& output, const std::string& port, const std::string& text)
{
    int count = 0;
    for (const std::string& line : Lines(output))
        count += line.ends_with(" " + port + " " + text) ? 1 : 0;
    return count;
}

// Devices connected at the same time, one on each port: each lane serves its
// own as if it were the only port; a device that fails or answers nothing
// holds up no other lane.
struct LaneCase {
    const char* name;
    std::vector<std::optional<sim::Faults>> devices;  // one per port; empty: healthy
    std::vector<const char*> lines;  // each port's one line
    int exitCode;
};

void PrintTo(const LaneCase& row, std::ostream* out) { *out << row.name; }

class CliStationLaneTest : public CliStationLanesTest, public ::testing::WithParamInterface<LaneCase> { };

TEST_P(CliStationLaneTest, EachPortIsServedAsIfItWereTheOnlyOne)
{
    const LaneCase& row = GetParam();
    const int lanes = static_cast<int>(row.devices.size());
    auto station = StartStation(WriteFiles({"station.bin"}), lanes);
    const pid_t pid = station->Pid();
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    for (int lane = 0; lane < lanes; ++lane)
        devices.push_back(Connect(lane, row.devices[lane].value_or(sim::Faults{})));
    for (int lane = 0; lane < lanes; ++lane)
        if (std::strlen(row.lines[lane]) > 0) {
            EXPECT_TRUE(station->WaitForOutput(Port(lane) + " " + row.lines[lane], 1, 20s)) << "port " << lane;
        }
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    int programmed = 0;
    int failed = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        const bool programmedHere = std::string(row.lines[lane]) == kProgrammed;
        const bool failedHere = std::string(row.lines[lane]) == kBlocksFailed;
        EXPECT_EQ(LinesOf(result.out + result.err, Port(lane), row.lines[lane]), std::strlen(row.lines[lane]) ? 1 : 0)
            << result.out << result.err;
        EXPECT_EQ(devices[lane]->Programmings(), programmedHere ? 1 : 0) << "port " << lane;
        if (programmedHere) {
            EXPECT_EQ(devices[lane]->Image(), FileImage("station.bin")) << "port " << lane;
        }
        EXPECT_NE(result.out.find(Port(lane) + ": devices programmed: " + std::to_string(programmedHere ? 1 : 0) +
                      ", failures: " + std::to_string(failedHere ? 1 : 0) + "\n"),
            std::string::npos)
            << result.out;
        programmed += programmedHere ? 1 : 0;
        failed += failedHere ? 1 : 0;
    }
    EXPECT_NE(result.out.find("Devices programmed: " + std::to_string(programmed) + ", failures: " +
                  std::to_string(failed) + "\n"),
        std::string::npos)
        << result.out;
    devices.clear();
    ExpectPortsReleased(pid, lanes);
}

INSTANTIATE_TEST_SUITE_P(Ports, CliStationLaneTest,
    ::testing::Values(LaneCase{"ThreeDevicesAtOnce", {{}, {}, {}},
                          {kProgrammed.c_str(), kProgrammed.c_str(), kProgrammed.c_str()}, 0},
        LaneCase{"AFailingDeviceFailsItsOwnLaneOnly", {Failing(), {}}, {kBlocksFailed.c_str(), kProgrammed.c_str()}, 1},
        LaneCase{"ASilentDeviceHoldsUpNoOtherLane", {Silent(), {}}, {"", kProgrammed.c_str()}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Devices connected one after another on one port, with a list of files: each
// gets the next file, and the station ends by itself once every file went to
// a device.
struct Arrival {
    std::optional<sim::Faults> faults;  // empty: healthy
    const char* holds;  // the file whose configuration it holds when connected, "" factory-fresh
    const char* file;  // the file its line names
    const char* line;  // the outcome its line tells
};

struct ListCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<Arrival> arrivals;
    const char* summary;
    int exitCode;
};

void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }

class CliStationListTest : public CliStationLanesTest, public ::testing::WithParamInterface<ListCase> { };

TEST_P(CliStationListTest, EachDeviceGetsTheNextFile)
{
    const ListCase& row = GetParam();
    auto station = StartStation(WriteFiles(row.files), 1);
    std::map<std::string, int> told;
    for (const Arrival& arrival : row.arrivals) {
        auto device = Connect(0, arrival.faults.value_or(sim::Faults{}));
        if (std::strlen(arrival.holds) > 0)
            device->SetImage(FileImage(arrival.holds));
        const std::string line = Port(0) + " " + Path(arrival.file) + " " + arrival.line;
        ASSERT_TRUE(station->WaitForOutput(line, ++told[line], 20s)) << line;
        if (std::string(arrival.line) != kBlocksFailed) {
            EXPECT_EQ(device->Image(), FileImage(arrival.file)) << line;
        }
        device->Stop();
        // A failed device is taken for gone after 3 s of silence over three
        // probes, which begin up to a probe interval after it went: 4.5 s left
        // the sanitized build no margin.
        std::this_thread::sleep_for(arrival.faults ? 6500ms : 300ms);
    }
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(result.exitCode, row.exitCode) << "ended by itself: " << result.out << result.err;
    EXPECT_NE(result.out.find(row.summary), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Files, CliStationListTest,
    ::testing::Values(
        ListCase{"OneAfterAnother", {"a.bin", "b.ini", "c.bin"},
            {{{}, "", "a.bin", kProgrammed.c_str()}, {{}, "", "b.ini", kProgrammed.c_str()},
                {{}, "", "c.bin", kProgrammed.c_str()}},
            "Devices programmed: 3, failures: 0\n", 0},
        ListCase{"AFailedDeviceLeavesItsFileToTheNext", {"a.bin", "b.bin"},
            {{Failing(), "", "a.bin", kBlocksFailed.c_str()}, {{}, "", "a.bin", kProgrammed.c_str()},
                {{}, "", "b.bin", kProgrammed.c_str()}},
            "Devices programmed: 2, failures: 1\n", 1},
        ListCase{"ADeviceHoldingItsFileCountsAsIt", {"a.bin", "b.bin"},
            {{{}, "a.bin", "a.bin", "already programmed"}, {{}, "", "b.bin", kProgrammed.c_str()}},
            "Devices programmed: 1, failures: 0\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With several ports the next file goes to the next device on any port.
TEST_F(CliStationLanesTest, TheFilesOfAListGoToTheDevicesOfEveryPort)
{
    const std::vector<std::string> files = WriteFiles({"a.bin", "b.bin"});
    auto station = StartStation(files, 2);
    auto first = Connect(0);
    auto second = Connect(1);
    const CliResult result = station->Wait(30s);

    EXPECT_EQ(result.exitCode, 0) << "ended by itself: " << result.out << result.err;
    EXPECT_EQ(std::set<ConfigImage>({first->Image(), second->Image()}),
        std::set<ConfigImage>({FileImage("a.bin"), FileImage("b.bin")}));
    EXPECT_EQ(LinesOf(result.out, Port(0), (first->Image() == FileImage("a.bin") ? files[0] : files[1]) + " " +
                          kProgrammed),
        1)
        << result.out;
    EXPECT_NE(result.out.find("Devices programmed: 2, failures: 0\n"), std::string::npos) << result.out;
}

// Every file is loaded before the station starts: one that does not load
// ends the command with its reason, and no device is touched.
TEST_F(CliStationLanesTest, AFileThatDoesNotLoadEndsTheStationBeforeAnyDevice)
{
    std::vector<std::string> files = WriteFiles({"a.bin"});
    files.push_back(Path("missing.bin"));
    auto device = Connect(0);
    const CliResult result = RunCli({"program", files[0], files[1], "--repeat", "--port", Port(0)});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing.bin"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(device->Programmings(), 0);
}

// Ctrl-C, SIGTERM and a hang-up end every lane, each port closed and its lock released.
class CliStationLanesStopTest : public CliStationLanesTest, public ::testing::WithParamInterface<int> { };

TEST_P(CliStationLanesStopTest, TheSignalEndsEveryLane)
{
    if (!kCliLauncher.empty() && GetParam() != SIGINT)
        GTEST_SKIP() << "under Wine only Ctrl-C can be raised from outside";
    auto station = StartStation(WriteFiles({"station.bin"}), 3);
    const pid_t pid = station->Pid();
    auto programmed = Connect(0);
    auto silent = Connect(1, Silent());
    ASSERT_TRUE(station->WaitForOutput(kProgrammed, 1, 15s));

    station->Signal(GetParam());
    const CliResult result = station->Wait(5s);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Devices programmed: 1, failures: 0\n"), std::string::npos) << result.out;
    programmed.reset();
    silent.reset();
    ExpectPortsReleased(pid, 3);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStationLanesStopTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
    [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// A station's ports and files are usage errors where they do not fit, before any device is touched.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }

class CliStationUsageTest : public CliStationLanesTest, public ::testing::WithParamInterface<UsageCase> { };

TEST_P(CliStationUsageTest, IsAUsageError)
{
    const UsageCase& row = GetParam();
    const std::vector<std::string> files = WriteFiles({"a.bin", "b.bin"});
    auto device = Connect(0);
    std::vector<std::string> args = {"program"};
    for (const std::string& arg : row.args)
        args.push_back(arg == "A" ? files[0] : arg == "B" ? files[1] : arg == "P" ? Port(0) : arg == "Q" ? Port(1) : arg);
    const CliResult result = RunCli(args);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
    EXPECT_EQ(device->Programmings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliStationUsageTest,
    ::testing::Values(UsageCase{"TwoPortsWithoutRepeat", {"A", "--port", "P", "--port", "Q"}, "--port given twice"},
        UsageCase{"ThePortTwice", {"A", "--repeat", "--port", "P", "--port", "Q", "--port", "P"}, "given twice"},
        UsageCase{"AListWithoutRepeat", {"A", "B", "--port", "P"}, "too many operands"},
        UsageCase{"AllPortsWithoutRepeat", {"A", "--port", "all"}, "--port all needs --repeat"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
