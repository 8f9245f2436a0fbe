// The search over COM1..COM4 with simulated devices and missing ports: the
// exact log, the passes over pending events, and which port is chosen.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceSearch.h"
#include "HoldingProgram_linux.h"
#include "SimulatedPorts.h"

namespace tavrin {
namespace {

using sim::Faults;
using Bytes = std::vector<uint8_t>;

// Everything the search tells its window, in order, as one trace.
class RecordingHost : public SearchHost {
public:
    void AppendLog(const std::string& text) override
    {
        log += text;
        trace.push_back("log " + text);
    }
    void ProcessEvents() override { trace.push_back("events"); }
    void PortFound(const std::string& name) override
    {
        trace.push_back("found " + name + (portHeld() ? " (port open)" : " (port closed)"));
    }

    std::function<bool()> portHeld = [] { return false; };
    std::string log;
    std::vector<std::string> trace;
};

// HeldDevice: a device whose port another program holds, taking no lock.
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
    test::SimulatedPorts ports;
    const std::size_t fdsBefore = test::OpenFdCount();
    std::vector<std::unique_ptr<test::HoldingProgram>> holders;
    for (int number = 1; number <= 4; ++number) {
        switch (row.ports[number - 1]) {
        case Port::Missing:
            ports.AddMissing(number);
            break;
        case Port::Silent:
            ports.AddDevice(number, {.silent = true});
            break;
        case Port::WrongAnswer:
            ports.AddDevice(number, {.readAck = Bytes{0xEF, 0x00}});
            break;
        case Port::ShortAnswer:
            ports.AddDevice(number, {.readAck = Bytes{0xEE}});
            break;
        case Port::Device:
            ports.AddDevice(number);
            break;
        case Port::HeldDevice:
            holders.push_back(std::make_unique<test::HoldingProgram>(ports.AddDevice(number).TerminalPath()));
            break;
        }
    }
    RecordingHost host;
    host.portHeld = [&] { return ports.PortHeld(); };
    auto port = ports.MakePort();

    EXPECT_EQ(FindDevice(*port, host), row.found);
    EXPECT_EQ(host.log, row.log);
    EXPECT_EQ(host.trace, row.trace);
    ports.StopDevices();
    EXPECT_EQ(test::OpenFdCount(), fdsBefore);
    EXPECT_TRUE(ports.LockDirEmpty());
}

std::vector<std::string> Trace(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> trace;
    for (const auto& part : parts)
        trace.insert(trace.end(), part.begin(), part.end());
    return trace;
}

std::string Com(int number) { return "COM" + std::to_string(number); }

std::vector<std::string> NotOpened(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Не удаётся открыть порт\r\n", "events"};
}

std::vector<std::string> Failed(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Порт открыт\r\n--Идентификация устройства...\r\n",
        "events", "log >>Fail\r\n", "events"};
}

std::vector<std::string> Found(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Порт открыт\r\n--Идентификация устройства...\r\n",
        "events", "log >>OK", "events", "found " + name + " (port open)"};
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
    test::SimulatedPorts ports;
    for (int number = 1; number <= 4; ++number)
        ports.AddMissing(number);
    const auto deviceAt = [&](const std::string& name, const Faults& faults) {
        sim::Options options;
        options.linkPath = ports.File(name).string();
        options.faults = faults;
        auto device = std::make_unique<sim::SimulatedDevice>(options);
        device->Start();
        return device;
    };
    auto silent = deviceAt("silent", {.silent = true});
    auto adapter = deviceAt("adapter", {});
    const std::string silentName = ports.File("silent").string();
    const std::string adapterName = ports.File("adapter").string();
    RecordingHost host;
    host.portHeld = [&] { return ports.PortHeld(); };
    auto port = ports.MakePort();

    const std::string found = FindDevice(*port, host, {"COM2", silentName, adapterName, ports.File("later").string()});

    EXPECT_EQ(found, adapterName);
    EXPECT_EQ(host.trace,
        Trace({NotOpened(Com(1)), NotOpened(Com(2)), NotOpened(Com(3)), NotOpened(Com(4)), Failed(silentName),
            Found(adapterName)}));
    silent->Stop();
    adapter->Stop();
    EXPECT_TRUE(ports.LockDirEmpty());
}

}  // namespace
}  // namespace tavrin
