#include "ProgrammingStation.h"

#include <chrono>
#include <ctime>
#include <iostream>

#include "Cp1251.h"
#include "Exchanges.h"
#include "Invocation.h"
#include "StopSignal.h"

namespace tavrin::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeInterval = std::chrono::milliseconds(1000);

// Keeps the one outcome of a programming for the station's line.
class OutcomeReport : public DeviceReport {
public:
    void Report(ReportKind kind, const std::string& text) override
    {
        kind_ = kind;
        text_ = text;
    }
    ReportKind kind() const { return kind_; }
    const std::string& text() const { return text_; }

private:
    ReportKind kind_ = ReportKind::Error;
    std::string text_;
};

std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// One identification exchange. After its acknowledgement the device sends its
// image; that is read off here, so that no byte of it can pass for the answer
// to the next identification.
bool DeviceAnswers(SerialPort& port, const std::string& portName)
{
    SignalsHeld held;
    const bool answers = port.Open(portName, kDeviceBaud) && Identify(port);
    if (answers) {
        ConfigImage rest;
        port.Read(rest.data(), rest.size());
    }
    port.Close();
    return answers;
}

// Identifies once a second until the device's answering equals wanted; false
// when a stop was requested first.
bool WaitUntilAnswering(SerialPort& port, const std::string& portName, bool wanted)
{
    while (!StopRequested()) {
        const Clock::time_point start = Clock::now();
        if (DeviceAnswers(port, portName) == wanted)
            return !StopRequested();
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (spent < kProbeInterval && !SleepUnlessStopped(static_cast<int>((kProbeInterval - spent).count())))
            return false;
    }
    return false;
}

}  // namespace

int RunProgrammingStation(SerialPort& port, const std::string& portName, const ConfigImage& image)
{
    InstallStopHandlers();
    std::cout << "Programming station on " << Cp1251ToUtf8(portName) << ": connect a device (Ctrl-C ends)" << std::endl;
    int programmed = 0;
    int failed = 0;
    while (WaitUntilAnswering(port, portName, true)) {
        OutcomeReport outcome;
        bool succeeded = false;
        {
            SignalsHeld held;
            succeeded = ProgramDevice(port, portName, image, outcome);
        }
        ++(succeeded ? programmed : failed);
        std::ostream& out = outcome.kind() == ReportKind::Error ? std::cerr : std::cout;
        out << LocalTimeNow() << ' ' << outcome.text() << std::endl;
        if (!WaitUntilAnswering(port, portName, false))
            break;
    }
    std::cout << "Devices programmed: " << programmed << ", failures: " << failed << std::endl;
    return failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace tavrin::cli
