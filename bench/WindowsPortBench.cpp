// bench-windows-port: the Windows build's port and exchanges under Wine,
// against a simulated device that the Linux side serves as COM1.
//   bench-windows-port exchanges   read and program, as ratios to wire time
//   bench-windows-port silent      a silent device: lateness past 1004 ms
//   bench-windows-port one-byte    one byte, then silence: lateness past 100 ms

#include <cstdio>
#include <string>

#include "BenchPorts.h"
#include "DeviceConfig.h"
#include "SerialPort_win.h"

using namespace tavrin;

namespace {

constexpr const char* kPort = "COM1";

// Sends the read command and times the 2-byte read of the acknowledgement;
// the figure is how much later than expectedMs it ended.
void TimeAcknowledgement(const char* name, double expectedMs)
{
    Win32SerialPort port;
    if (!port.Open(kPort, kDeviceBaud, kDeviceTimeouts)) {
        std::printf("cannot open %s\n", kPort);
        return;
    }
    const uint8_t command[2] = {0x11, 0xFF};
    bench::Report(name, 5, [&] {
        uint8_t reply[2];
        port.Write(command, 2);
        const auto start = std::chrono::steady_clock::now();
        port.Read(reply, 2);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() - expectedMs;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "exchanges";
    if (mode == "silent") {
        TimeAcknowledgement("silent 2-byte read, late past 1004 ms", 1004);
        return 0;
    }
    if (mode == "one-byte") {
        // The byte comes after the command's 2 bytes and its own 1 on the wire.
        TimeAcknowledgement("1 byte then silence, late past 100 ms", 100 + bench::WireMs(3));
        return 0;
    }
    constexpr int kRuns = 20;
    constexpr int kReadBytes = 2 + 2 + 128;
    constexpr int kProgramBytes = 2 + 2 + 4 * (32 + 2 + 1) + 2;
    Win32SerialPort port;
    bench::CountingReport report;
    const ConfigImage image = MakeArray(DefaultConfig());
    ConfigImage received{};
    bench::Measure("read under Wine (paced)", kRuns, bench::WireMs(kReadBytes),
        [&] { ReadDevice(port, kPort, received, report); });
    bench::Measure("program under Wine (paced)", kRuns, bench::WireMs(kProgramBytes),
        [&] { ProgramDevice(port, kPort, image, report); });
    std::printf("  errors reported over all runs: %zu\n", report.errors.size());
    for (const std::string& error : report.errors)
        std::printf("  %s\n", error.c_str());
    return 0;
}
