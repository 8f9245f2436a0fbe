// tavrin-cli program --repeat, the programming station: devices presented one
// after another on one port, and a clean end on SIGINT or SIGTERM.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "PtyPeer_linux.h"
#include "Exchanges.h"
#include "SerialPort.h"
#include "SimulatedDevice.h"
#include "StationDevices.h"
#include "TempDir.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A configuration that a customer's device holds.
ConfigImage CustomersImage()
{
    DeviceConfig config = DefaultConfig();
    config.call_long = 30;
    config.channel(1).message = "customer";
    return MakeArray(config);
}

class CliStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_ = DefaultConfig();
        config_.call_long = 45;
        config_.channel(3).message = "station";
        SaveConfigFile(Path("station.bin"), config_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Link() const { return Path("COM-station"); }

    std::unique_ptr<CliProcess> StartStation()
    {
        auto station = std::make_unique<CliProcess>(
            kCliPath, std::vector<std::string>{"program", Path("station.bin"), "--repeat", "--port", Link()});
        EXPECT_TRUE(station->WaitForOutput("Ctrl-C", 1, 10s));
        return station;
    }

    // A device connected at the station's port.
    std::unique_ptr<sim::SimulatedDevice> Connect(const sim::Faults& faults = {})
    {
        sim::Options options;
        options.linkPath = Link();
        options.faults = faults;
        auto device = std::make_unique<sim::SimulatedDevice>(options);
        device->Start();
        terminals_.push_back(device->TerminalPath());
        return device;
    }

    // A failing device, returned once the station told the failure.
    std::unique_ptr<sim::SimulatedDevice> ConnectAFailingDevice(CliProcess& station)
    {
        auto device = Connect(Failing());
        EXPECT_TRUE(station.WaitForOutput(kBlocksFailed, 1, 15s));
        return device;
    }

    // The station probes once a second and takes a device for gone after three
    // silent probes over 3 s: after this it has seen the device go.
    static void WaitForTheStationToSeeItGone() { std::this_thread::sleep_for(5s); }

    // No lock file of the station is left, and a device at the port can be
    // opened at once: the station released everything it held.
    void ExpectPortReleased(pid_t station)
    {
        for (const std::string& terminal : terminals_) {
            const fs::path lock = fs::path("/run/lock") / LockFileName(terminal);
            std::ifstream in(lock);
            long pid = 0;
            if (in >> pid) {
                EXPECT_NE(pid, station) << lock;
            }
        }
        auto device = Connect();
        auto port = MakeSystemPort("");
        EXPECT_TRUE(port->Open(Link(), kDeviceBaud, kDeviceTimeouts));
    }

    TempDir dir_;
    DeviceConfig config_;
    std::vector<std::string> terminals_;
};

// The station's lines of one outcome on one port: "YYYY-MM-DD hh:mm:ss PORT "
// and the text.
int StationLines(const std::string& output, const std::string& port, const std::string& text)
{
    constexpr std::string_view kTimeShape = "dddd-dd-dd dd:dd:dd ";
    const std::string tail = port + ' ' + text;
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.size() != kTimeShape.size() + tail.size() || line.compare(kTimeShape.size(), tail.size(), tail) != 0)
            continue;
        bool shaped = true;
        for (std::size_t i = 0; i < kTimeShape.size(); ++i)
            shaped = shaped &&
                (kTimeShape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                      : line[i] == kTimeShape[i]);
        count += shaped ? 1 : 0;
    }
    return count;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST_F(CliStationTest, ProgramsThreeDevicesOneAfterAnotherAndStopsOnSigint)
{
    auto station = StartStation();
    const pid_t pid = station->Pid();

    for (int n = 1; n <= 3; ++n) {
        auto device = Connect();
        ASSERT_TRUE(WaitUntil([&] { return device->Programmings() == 1; }, 15s)) << "device " << n;
        EXPECT_EQ(device->Image(), MakeArray(config_)) << "device " << n;
        ASSERT_TRUE(station->WaitForOutput(kProgrammed, n, 10s)) << "device " << n;
        device->Stop();
        WaitForTheStationToSeeItGone();
    }
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each device takes its terminal along: the port missing between them,
    // each line followed by its reason, is all that goes to standard error.
    const std::vector<std::string> errors = Lines(result.err);
    for (std::size_t i = 0; i < errors.size(); i += 2)
        EXPECT_TRUE(errors[i].ends_with("Не удается открыть порт: " + Link())) << result.err;
    EXPECT_EQ(StationLines(result.out, Link(), kProgrammed), 3) << result.out;
    EXPECT_NE(result.out.find("Devices programmed: 3, failures: 0\n"), std::string::npos) << result.out;
    ExpectPortReleased(pid);
}

// A device that stays connected is programmed once, however long it stays;
// SIGTERM while the station probes it ends the station with the port closed.
// Windows has no SIGTERM (its stop besides Ctrl-C is the console window's
// close, which cannot be raised from outside Wine): there Ctrl-C ends it.
TEST_F(CliStationTest, ADeviceLeftConnectedIsProgrammedOnceAndSigtermEndsTheStation)
{
    const int stop = kCliLauncher.empty() ? SIGTERM : SIGINT;
    auto station = StartStation();
    const pid_t pid = station->Pid();
    auto device = Connect();
    ASSERT_TRUE(station->WaitForOutput(kProgrammed, 1, 15s));
    std::this_thread::sleep_for(3s);

    EXPECT_EQ(device->Programmings(), 1);
    station->Signal(stop);
    const CliResult result = station->Wait(10s);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Devices programmed: 1, failures: 0\n"), std::string::npos) << result.out;
    device->Stop();
    ExpectPortReleased(pid);
}

TEST_F(CliStationTest, AFailedProgrammingIsReportedAndCounted)
{
    auto station = StartStation();
    sim::Faults faults;
    faults.finalCrc = sim::Faults::FinalCrc::Swapped;
    auto faulty = Connect(faults);
    ASSERT_TRUE(station->WaitForOutput("Ошибка CRC записанных данных. Повторите запись.", 1, 15s));
    faulty->Stop();
    WaitForTheStationToSeeItGone();

    auto healthy = Connect();
    ASSERT_TRUE(station->WaitForOutput(kProgrammed, 1, 15s));
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(result.exitCode, 1) << "a station with a failure ends with exit status 1";
    EXPECT_EQ(StationLines(result.err, Link(), "Ошибка CRC записанных данных. Повторите запись."), 1) << result.err;
    EXPECT_EQ(StationLines(result.out, Link(), kProgrammed), 1) << result.out;
    EXPECT_NE(result.out.find("Devices programmed: 1, failures: 1\n"), std::string::npos) << result.out;
}

// A device whose programming failed stays connected: while it is still inside
// the aborted transfer it answers no probe, and that silence must not pass for
// a disconnection followed by a new device.
TEST_F(CliStationTest, AFailedDeviceKeptConnectedIsProgrammedOnce)
{
    auto station = StartStation();
    auto device = ConnectAFailingDevice(*station);
    std::this_thread::sleep_for(10s);
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(StationLines(result.err, Link(), kBlocksFailed), 1) << result.err;
    EXPECT_NE(result.out.find("Devices programmed: 0, failures: 1\n"), std::string::npos) << result.out;
}

// Devices swapped faster than the station probes, a while after each was
// programmed: each new one holds another image than the station's, so each is
// programmed.
TEST_F(CliStationTest, DevicesSwappedWithinAFractionOfASecondAreEachProgrammed)
{
    constexpr int kDevices = 10;
    auto station = StartStation();
    for (int n = 1; n <= kDevices; ++n) {
        auto device = Connect();
        ASSERT_TRUE(station->WaitForOutput(kProgrammed, n, 15s)) << "device " << n;
        EXPECT_EQ(device->Programmings(), 1) << "device " << n;
        EXPECT_EQ(device->Image(), MakeArray(config_)) << "device " << n;
        std::this_thread::sleep_for(1200ms);
        device->Stop();
        std::this_thread::sleep_for(300ms);
    }
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);
    EXPECT_EQ(StationLines(result.out, Link(), kProgrammed), kDevices) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// A device that stays connected is judged as compare judges it, on bytes
// 0..125, and is programmed at most once however long it stays: also when it
// sends its image with a spoiled CRC, or never sends it whole.
struct StayCase {
    const char* name;
    sim::Faults faults;
    bool holdsTheConfiguration;  // connected with the station's configuration already in it
    const char* line;  // the station's one line about it
    int programmings;
};

void PrintTo(const StayCase& row, std::ostream* out) { *out << row.name; }

class CliStationStayTest : public CliStationTest, public ::testing::WithParamInterface<StayCase> { };

TEST_P(CliStationStayTest, ADeviceThatStaysIsProgrammedAtMostOnce)
{
    const StayCase& row = GetParam();
    auto station = StartStation();
    auto device = Connect(row.faults);
    if (row.holdsTheConfiguration)
        device->SetImage(MakeArray(config_));
    ASSERT_TRUE(station->WaitForOutput(row.line, 1, 15s));
    std::this_thread::sleep_for(4s);
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(device->Programmings(), row.programmings);
    EXPECT_EQ(StationLines(result.out, Link(), row.line), 1) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Devices, CliStationStayTest,
    ::testing::Values(StayCase{"HoldingTheConfiguration", {}, true, "already programmed", 0},
        StayCase{"HoldingTheConfigurationWithASpoiledCrc", {.badImageCrc = true}, true, "already programmed", 0},
        StayCase{"SendingItsImageWithASpoiledCrc", {.badImageCrc = true}, false, kProgrammed.c_str(), 1},
        StayCase{"SendingAShortImage", {.imageBytes = 100}, false, kProgrammed.c_str(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// How an operator handles the devices, timed against the station's lines: the
// first device is pulled (or hangs up by itself) some time after its outcome
// line, and fresh devices follow one after another, each left until it is
// programmed. None of them may pass for the first.
struct TimingCase {
    const char* name;
    sim::Faults first;  // the first device's faults
    bool firstHoldsACustomersImage;  // else it is factory-fresh, as the ones that follow
    const char* firstLine;  // the station's line on the first device
    std::chrono::milliseconds pullAfter;  // after that line; negative: it stays
    std::chrono::milliseconds gap;  // from one device's pull to the next one's connection
    int freshDevices;  // connected after it, each programmed
    const char* summary;
};

void PrintTo(const TimingCase& row, std::ostream* out) { *out << row.name; }

class CliStationTimingTest : public CliStationTest, public ::testing::WithParamInterface<TimingCase> { };

TEST_P(CliStationTimingTest, EveryFreshDeviceIsProgrammed)
{
    const TimingCase& row = GetParam();
    auto station = StartStation();
    auto first = Connect(row.first);
    if (row.firstHoldsACustomersImage)
        first->SetImage(CustomersImage());
    ASSERT_TRUE(station->WaitForOutput(row.firstLine, 1, 15s));
    if (row.pullAfter.count() < 0) {
        std::this_thread::sleep_for(6s);
    } else {
        std::this_thread::sleep_for(row.pullAfter);
        first->Stop();
    }
    for (int n = 1; n <= row.freshDevices; ++n) {
        std::this_thread::sleep_for(row.gap);
        auto device = Connect();
        EXPECT_TRUE(WaitUntil([&] { return device->Programmings() == 1; }, 8s)) << "fresh device " << n;
        EXPECT_EQ(device->Image(), MakeArray(config_)) << "fresh device " << n;
        // Its outcome line follows the programming; the device leaves after it.
        std::this_thread::sleep_for(500ms);
        device->Stop();
    }
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);
    EXPECT_NE(result.out.find(row.summary), std::string::npos) << result.out << result.err;
}

sim::Faults HangsUpAfterProgramming()
{
    sim::Faults faults;
    faults.hangupAfterProgramming = true;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Operators, CliStationTimingTest,
    ::testing::Values(
        TimingCase{"PulledAtTheSuccessLine", {}, false, kProgrammed.c_str(), 0ms, 500ms, 2,
            "Devices programmed: 3, failures: 0\n"},
        TimingCase{"PulledDuringTheReadBack", HangsUpAfterProgramming(), false, kProgrammed.c_str(), 0ms, 1500ms, 2,
            "Devices programmed: 3, failures: 0\n"},
        TimingCase{"SwappedWithinASecond", {}, false, kProgrammed.c_str(), 1200ms, 300ms, 1,
            "Devices programmed: 2, failures: 0\n"},
        TimingCase{"SwappedAfterFiveSeconds", {}, false, kProgrammed.c_str(), 1200ms, 5s, 1,
            "Devices programmed: 2, failures: 0\n"},
        TimingCase{"AFailedDeviceThatStays", Failing(), false, kBlocksFailed.c_str(), -1ms, 0ms, 0,
            "Devices programmed: 0, failures: 1\n"},
        TimingCase{"AFailedDeviceSwappedForAFreshOne", Failing(), true, kBlocksFailed.c_str(), 0ms, 300ms, 1,
            "Devices programmed: 1, failures: 1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A port that does not open is told once with its reason, and again when the
// reason changes; the station goes on waiting and programs the device that comes.
TEST_F(CliStationTest, APortThatDoesNotOpenIsToldOnceAndAgainWhenTheReasonChanges)
{
    if (!kCliLauncher.empty())
        GTEST_SKIP() << "Windows names its reasons in its own words";
    auto station = StartStation();
    const std::string notOpened = "Не удается открыть порт: " + Link();
    std::this_thread::sleep_for(3500ms);
    std::ofstream(Link()) << "no terminal";
    ASSERT_TRUE(station->WaitForOutput("not a serial device", 1, 5s));
    std::this_thread::sleep_for(2500ms);
    fs::remove(Link());
    auto device = Connect();
    ASSERT_TRUE(station->WaitForOutput(kProgrammed, 1, 15s));
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(StationLines(result.err, Link(), notOpened), 2) << result.err;
    EXPECT_EQ(CountOf(result.err, "no such port (No such file or directory)\n"), 1) << result.err;
    EXPECT_EQ(CountOf(result.err, "not a serial device"), 1) << result.err;
}

// A device connected within 3 s of a failed one's silence is taken for the
// failed one and left alone: the station says that it waits.
TEST_F(CliStationTest, WhenAFailedDeviceFallsSilentTheStationSaysItWaitsForItsDisconnection)
{
    const std::string waiting = "waiting for the failed device to be disconnected: connect the next one after 3 s";
    auto station = StartStation();
    ConnectAFailingDevice(*station)->Stop();
    ASSERT_TRUE(station->WaitForOutput(waiting, 1, 10s));
    auto replacement = Connect();
    std::this_thread::sleep_for(4s);
    station->Signal(SIGINT);
    const CliResult result = station->Wait(10s);

    EXPECT_EQ(StationLines(result.out, Link(), waiting), 1) << result.out;
    EXPECT_EQ(replacement->Programmings(), 0) << "taken for the failed device";
}

// tavrin-cli program --repeat | head -1: the reader goes, and the station ends
// as on Ctrl-C instead of dying of SIGPIPE with the port held.
TEST_F(CliStationTest, WhenItsOutputIsGoneTheStationEndsWithThePortReleased)
{
    if (!kCliLauncher.empty())
        GTEST_SKIP() << "Wine's console keeps writing into a pipe whose reader has gone";
    auto station = StartStation();
    const pid_t pid = station->Pid();
    station->CloseOutput();
    auto device = Connect();

    const CliResult result = station->Wait(10s);
    EXPECT_EQ(result.exitCode, 0) << "killed by a signal, or still running";
    EXPECT_LE(device->Programmings(), 1);
    device->Stop();
    ExpectPortReleased(pid);
}

// Ctrl-C, SIGTERM and the terminal's hang-up all end the station the same way.
class CliStationStopTest : public CliStationTest, public ::testing::WithParamInterface<int> { };

TEST_P(CliStationStopTest, TheSignalWhileWaitingForADeviceEndsItAtOnce)
{
    if (!kCliLauncher.empty() && GetParam() != SIGINT)
        GTEST_SKIP() << "under Wine only Ctrl-C can be raised from outside";
    auto station = StartStation();
    std::this_thread::sleep_for(1500ms);
    const pid_t pid = station->Pid();

    station->Signal(GetParam());
    const CliResult result = station->Wait(5s);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Devices programmed: 0, failures: 0\n"), std::string::npos) << result.out;
    ExpectPortReleased(pid);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStationStopTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
    [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace tavrin::test
