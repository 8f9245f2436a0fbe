// How closely the serial port keeps its time-outs, through a pseudo-terminal:
// the lateness of a silent 2-byte read past its 1004 ms, the lateness of the
// 100 ms byte-interval rule, and the time to fail opening four missing ports.
// Goal: each time-out at most 15 ms late.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "BenchPorts.h"
#include "PtyPeer_linux.h"
#include "SerialPort_linux.h"
#include "SimulatedPorts.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tavrin::LinuxSerialPort;
using tavrin::bench::Report;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main()
{
    tavrin::test::SimulatedPorts ports;
    for (int number = 1; number <= 4; ++number)
        ports.AddMissing(number);
    tavrin::test::PtyPeer peer;
    LinuxSerialPort port(ports.PortsDir(), ports.LockDir());
    if (!port.Open(peer.TerminalPath(), tavrin::kDeviceBaud, tavrin::kDeviceTimeouts)) {
        std::fprintf(stderr, "cannot open %s\n", peer.TerminalPath().c_str());
        return 1;
    }

    uint8_t reply[2];
    Report("silent 2-byte read, late past 1004 ms", 5, [&] {
        const Clock::time_point start = Clock::now();
        port.Read(reply, 2);
        return Ms(Clock::now() - start) - 1004;
    });

    Report("1 byte then silence, late past 100 ms", 10, [&] {
        Clock::time_point sent;
        std::thread device([&] {
            std::this_thread::sleep_for(50ms);
            sent = Clock::now();
            peer.Send({0xEE});
        });
        port.Read(reply, 2);
        const Clock::time_point end = Clock::now();
        device.join();
        return Ms(end - sent) - 100;
    });
    port.Close();

    LinuxSerialPort search(ports.PortsDir(), ports.LockDir());
    Report("fail to open COM1..COM4 (missing)", 100, [&] {
        const Clock::time_point start = Clock::now();
        for (const char* name : {"COM1", "COM2", "COM3", "COM4"}) {
            search.Open(name, tavrin::kDeviceBaud, tavrin::kDeviceTimeouts);
            search.Close();
        }
        return Ms(Clock::now() - start);
    });
    return 0;
}
