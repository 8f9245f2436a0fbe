// bench-search: the search over four ports that do not exist, and with the
// device on COM1.

#include <cstdio>

#include "BenchPorts.h"
#include "DeviceSearch.h"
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
        PosixSerialPort port(ports.PortsDir(), ports.LockDir());
        int found = 0;
        bench::Measure("search, four missing ports", kRuns, 0, [&] { found += !FindDevice(port, host).empty(); });
        std::printf("  found in %d of %d runs\n", found, kRuns);
    }
    {
        test::SimulatedPorts ports;
        ports.AddDevice(1);
        PosixSerialPort port(ports.PortsDir(), ports.LockDir());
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
