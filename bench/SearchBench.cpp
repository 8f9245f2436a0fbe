// bench-search: the search over four ports that do not exist, over four
// devices whose ports another program holds, and with the device on COM1.

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchPorts.h"
#include "DeviceSearch.h"
#include "HoldingProgram_linux.h"
#include "SerialPort_linux.h"
#include "SimulatedPorts.h"

using namespace tavrin;

namespace {

class QuietHost : public SearchHost {
public:
    void AppendLog(const std::string&) override { }
    void ProcessEvents() override { }
    void PortFound(const std::string&) override { }
};

}  // namespace

int main()
{
    constexpr int kRuns = 50;
    QuietHost host;
    {
        test::SimulatedPorts ports;
        for (int number = 1; number <= 4; ++number)
            ports.AddMissing(number);
        LinuxSerialPort port(ports.PortsDir(), ports.LockDir());
        int found = 0;
        bench::Measure("search, four missing ports", kRuns, 0, [&] { found += !FindDevice(port, host).empty(); });
        std::printf("  found in %d of %d runs\n", found, kRuns);
    }
    {
        // Each port is refused after the look for other holders, which walks all of /proc.
        test::SimulatedPorts ports;
        std::vector<std::unique_ptr<test::HoldingProgram>> holders;
        for (int number = 1; number <= 4; ++number)
            holders.push_back(std::make_unique<test::HoldingProgram>(ports.AddDevice(number).TerminalPath()));
        LinuxSerialPort port(ports.PortsDir(), ports.LockDir());
        int found = 0;
        bench::Measure("search, four held ports", kRuns, 0, [&] { found += !FindDevice(port, host).empty(); });
        std::printf("  found in %d of %d runs\n", found, kRuns);
    }
    {
        test::SimulatedPorts ports;
        ports.AddDevice(1);
        LinuxSerialPort port(ports.PortsDir(), ports.LockDir());
        // The identification: command 2 and acknowledgement 2 bytes. The device
        // goes on sending its image after the search has closed the port, so
        // each run waits for the line to fall quiet first.
        int found = 0;
        bench::Measure(
            "search, device on COM1 (paced)", kRuns, bench::WireMs(4),
            [&] { found += FindDevice(port, host) == "COM1"; }, std::chrono::milliseconds(100));
        std::printf("  found on COM1 in %d of %d runs\n", found, kRuns);
    }
    return 0;
}
