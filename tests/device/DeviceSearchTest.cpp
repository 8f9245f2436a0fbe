// The search over COM1..COM4 and the devices found after them, with devices,
// silent or wrong ones and ports that do not open, played by the scripted
// port on every platform: the exact log, the passes over pending events, and
// which port is chosen.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "DeviceSearch.h"
#include "ScriptedPort.h"
#include "SearchTrace.h"

namespace tavrin::test {
namespace {

using sim::Faults;
using Bytes = std::vector<uint8_t>;

// HeldDevice: a port that another program holds.
enum class Port { Missing, Silent, WrongAnswer, ShortAnswer, Device, HeldDevice };

struct SearchCase {
    const char* name;
    std::array<Port, 4> ports;  // COM1..COM4
    std::string found;
    std::string log;
    std::vector<std::string> trace;
};

void PrintTo(const SearchCase& row, std::ostream* out) { *out << row.name; }

class DeviceSearchTest : public ::testing::TestWithParam<SearchCase> { };

TEST_P(DeviceSearchTest, LogsEveryPortUntilTheDeviceAnswers)
{
    const SearchCase& row = GetParam();
    VirtualClock clock;
    ScriptedPort port(clock);
    std::vector<std::unique_ptr<ScriptedDevice>> devices;
    const auto connect = [&](int number, const Faults& faults) {
        devices.push_back(std::make_unique<ScriptedDevice>(faults));
        port.Connect(Com(number), *devices.back());
    };
    for (int number = 1; number <= 4; ++number) {
        switch (row.ports[number - 1]) {
        case Port::Missing:
            break;
        case Port::Silent:
            connect(number, {.silent = true});
            break;
        case Port::WrongAnswer:
            connect(number, {.readAck = Bytes{0xEF, 0x00}});
            break;
        case Port::ShortAnswer:
            connect(number, {.readAck = Bytes{0xEE}});
            break;
        case Port::Device:
            connect(number, {});
            break;
        case Port::HeldDevice:
            port.Refuse(Com(number), Refusal(OpenFailureReason::HeldByAnotherProgram));
            break;
        }
    }
    RecordingHost host;
    host.portHeld = [&] { return port.IsOpen(); };

    EXPECT_EQ(FindDevice(port, host), row.found);
    EXPECT_EQ(host.log, row.log);
    EXPECT_EQ(host.trace, row.trace);
    EXPECT_FALSE(port.IsOpen());
    // One look for other holders serves the whole search, and ends with it.
    for (const ScriptedPort::OpenCall& open : port.Opens())
        EXPECT_TRUE(open.lookShared) << open.name;
    EXPECT_FALSE(port.SharingHolderLook());
}

INSTANTIATE_TEST_SUITE_P(Ports, DeviceSearchTest,
    ::testing::Values(
        SearchCase{"MissingSilentDevice", {Port::Missing, Port::Silent, Port::Device, Port::Device}, "COM3",
            "-Открытие порта: COM1\r\n"
            ">Не удаётся открыть порт\r\n"
            "-Открытие порта: COM2\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>Fail\r\n"
            "-Открытие порта: COM3\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>OK",
            Trace({NotOpened(Com(1)), Failed(Com(2)), Found(Com(3))})},
        SearchCase{"DeviceOnCom1", {Port::Device, Port::Device, Port::Device, Port::Device}, "COM1",
            "-Открытие порта: COM1\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>OK",
            Found(Com(1))},
        SearchCase{"HeldDeviceThenDevice", {Port::HeldDevice, Port::Device, Port::Missing, Port::Missing}, "COM2",
            "-Открытие порта: COM1\r\n"
            ">Не удаётся открыть порт\r\n"
            "-Открытие порта: COM2\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>OK",
            Trace({NotOpened(Com(1)), Found(Com(2))})},
        SearchCase{"FoundNowhere", {Port::WrongAnswer, Port::ShortAnswer, Port::Missing, Port::Missing}, "",
            "-Открытие порта: COM1\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>Fail\r\n"
            "-Открытие порта: COM2\r\n"
            ">Порт открыт\r\n"
            "--Идентификация устройства...\r\n"
            ">>Fail\r\n"
            "-Открытие порта: COM3\r\n"
            ">Не удаётся открыть порт\r\n"
            "-Открытие порта: COM4\r\n"
            ">Не удаётся открыть порт\r\n",
            Trace({Failed(Com(1)), Failed(Com(2)), NotOpened(Com(3)), NotOpened(Com(4))})}),
    [](const auto& info) { return std::string(info.param.name); });

// After COM1..COM4 the devices found on the machine are probed in their
// order, each under its own name; one of the four named again is not probed twice.
TEST(DeviceSearchMorePortsTest, ProbesTheDevicesFoundAfterTheFourPorts)
{
    VirtualClock clock;
    ScriptedPort port(clock);
    ScriptedDevice silent({.silent = true});
    ScriptedDevice adapter;
    port.Connect("/dev/ttyUSB0", silent);
    port.Connect("/dev/serial/by-id/adapter", adapter);
    RecordingHost host;
    host.portHeld = [&] { return port.IsOpen(); };

    const std::string found = FindDevice(port, host, {"COM2", "/dev/ttyUSB0", "/dev/serial/by-id/adapter", "COM12"});

    EXPECT_EQ(found, "/dev/serial/by-id/adapter");
    EXPECT_EQ(host.trace,
        Trace({NotOpened(Com(1)), NotOpened(Com(2)), NotOpened(Com(3)), NotOpened(Com(4)), Failed("/dev/ttyUSB0"),
            Found("/dev/serial/by-id/adapter")}));
    EXPECT_FALSE(port.IsOpen());
}

// A silent port costs the search one identification's time-out, 1004 ms, and
// no more: the four ports' search ends within their time-outs.
TEST(DeviceSearchTimeTest, ASilentPortCostsOneIdentificationTimeout)
{
    VirtualClock clock;
    ScriptedPort port(clock);
    ScriptedDevice silent({.silent = true});
    for (int number = 1; number <= 4; ++number)
        port.Connect(Com(number), silent);
    RecordingHost host;

    EXPECT_EQ(FindDevice(port, host), "");
    const auto perPort = 2 * sim::LinePacer::kByteTime + std::chrono::milliseconds(1004);
    EXPECT_EQ(clock.Now().time_since_epoch(), 4 * perPort);
}

}  // namespace
}  // namespace tavrin::test
