// bench-exchanges: read, compare and program against the simulated device at
// the line speed, each as a ratio to the wire time of its bytes.

#include <cstdio>

#include "BenchPorts.h"
#include "DeviceConfig.h"
#include "SerialPort_linux.h"
#include "SimulatedPorts.h"

using namespace tavrin;

int main()
{
    constexpr int kRuns = 20;
    // Read: command 2, acknowledgement 2, image 128. Program: command 2,
    // acknowledgement 2, four blocks of 32 + 2 CRC + 1 reply, final CRC 2.
    constexpr int kReadBytes = 2 + 2 + 128;
    constexpr int kProgramBytes = 2 + 2 + 4 * (32 + 2 + 1) + 2;

    test::SimulatedPorts ports;
    ports.AddDevice(1);
    LinuxSerialPort port(ports.PortsDir(), ports.LockDir());
    bench::CountingReport report;

    const ConfigImage image = MakeArray(DefaultConfig());
    ConfigImage received{};

    bench::Measure(
        "read (paced)", kRuns, bench::WireMs(kReadBytes), [&] { ReadDevice(port, "COM1", received, report); });
    bench::Measure("compare (paced)", kRuns, bench::WireMs(kReadBytes),
        [&] { CompareDevice(port, "COM1", image, received, report); });
    bench::Measure(
        "program (paced)", kRuns, bench::WireMs(kProgramBytes), [&] { ProgramDevice(port, "COM1", image, report); });
    bench::Measure("open + close only", kRuns, 0, [&] {
        port.Open("COM1", kDeviceBaud, kDeviceTimeouts);
        port.Close();
    });

    std::printf("  errors reported over all runs: %zu\n", report.errors.size());
    for (const std::string& error : report.errors)
        std::printf("  %s\n", error.c_str());
    return 0;
}
