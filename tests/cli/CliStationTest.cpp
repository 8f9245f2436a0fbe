// tavrin-cli program --repeat, the programming station: devices presented one
// after another on one port, and a clean end on SIGINT or SIGTERM.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "SerialPort.h"
#include "SimulatedDevice.h"
#include "TempDir.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgrammed = "Данные успешно записаны!";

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

    // The station probes once a second: after this it has seen the device go.
    static void WaitForTheStationToSeeItGone() { std::this_thread::sleep_for(3s); }

    // No lock file of the station is left, and a device at the port can be
    // opened at once: the station released everything it held.
    void ExpectPortReleased(pid_t station)
    {
        for (const std::string& terminal : terminals_) {
            const fs::path lock = fs::path("/run/lock") / ("LCK.." + fs::path(terminal).filename().string());
            std::ifstream in(lock);
            long pid = 0;
            if (in >> pid) {
                EXPECT_NE(pid, station) << lock;
            }
        }
        auto device = Connect();
        auto port = MakeSystemPort("");
        EXPECT_TRUE(port->Open(Link(), kDeviceBaud));
    }

    TempDir dir_;
    DeviceConfig config_;
    std::vector<std::string> terminals_;
};

// The station's lines of one outcome: "YYYY-MM-DD hh:mm:ss " and the text.
int StationLines(const std::string& output, const std::string& text)
{
    constexpr std::string_view kTimeShape = "dddd-dd-dd dd:dd:dd ";
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.size() != kTimeShape.size() + text.size() || line.compare(kTimeShape.size(), text.size(), text) != 0)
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
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(StationLines(result.out, kProgrammed), 3) << result.out;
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
    EXPECT_EQ(StationLines(result.err, "Ошибка CRC записанных данных. Повторите запись."), 1) << result.err;
    EXPECT_EQ(StationLines(result.out, kProgrammed), 1) << result.out;
    EXPECT_NE(result.out.find("Devices programmed: 1, failures: 1\n"), std::string::npos) << result.out;
}

TEST_F(CliStationTest, SigintWhileWaitingForADeviceEndsItAtOnce)
{
    auto station = StartStation();
    std::this_thread::sleep_for(1500ms);
    const pid_t pid = station->Pid();

    station->Signal(SIGINT);
    const CliResult result = station->Wait(5s);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Devices programmed: 0, failures: 0\n"), std::string::npos) << result.out;
    ExpectPortReleased(pid);
}

}  // namespace
}  // namespace tavrin::test
