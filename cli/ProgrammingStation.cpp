#include "ProgrammingStation.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <optional>

#include "Cp1251.h"
#include "Exchanges.h"
#include "Invocation.h"
#include "StopSignal.h"

namespace tavrin::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeInterval = std::chrono::milliseconds(1000);

// A device that has just failed a programming may still be inside the
// aborted transfer, taking the probes' bytes for block data and answering
// nothing until it gives the transfer up. Only a silence this long, over this
// many probes, tells that the device is gone; one that answers again within it
// is the same device.
constexpr auto kGoneAfter = std::chrono::milliseconds(3000);
constexpr int kSilentProbesForGone = 3;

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

// What one probe found at the port.
struct Probe {
    bool answers = false;
    std::optional<ConfigImage> image;  // the device's image, when it came whole
};

// One identification exchange. After its acknowledgement the device sends its
// image; that is read here, so that no byte of it can pass for the answer to
// the next identification, and it tells whether the device needs programming.
Probe ProbePort(SerialPort& port, const std::string& portName)
{
    SignalsHeld held;
    Probe probe;
    probe.answers = port.Open(portName, kDeviceBaud) && Identify(port);
    if (probe.answers) {
        ConfigImage image{};
        if (port.Read(image.data(), image.size()) == image.size())
            probe.image = image;
    }
    port.Close();
    return probe;
}

// The device at the port, as far as the station knows it.
enum class Device {
    None,  // nothing connected, or gone
    Programmed,  // programmed here, or found already holding the image
    Failed,  // its programming failed: not tried again while it stays
};

class Station {
public:
    Station(SerialPort& port, const std::string& portName, const ConfigImage& image, CommandJournal& journal)
        : port_(port), portName_(portName), image_(image), journal_(journal)
    {
    }

    int Run();

private:
    void Step();
    void Program(const Probe& probe);
    void PrintLine(std::ostream& out, const std::string& text);
    bool Ending() const { return StopRequested() || StandardOutputGone() || !std::cout; }

    SerialPort& port_;
    const std::string& portName_;
    const ConfigImage& image_;
    CommandJournal& journal_;
    Device device_ = Device::None;
    int silentProbes_ = 0;
    Clock::time_point silentSince_{};
    int programmed_ = 0;
    int failed_ = 0;
};

int Station::Run()
{
    std::cout << "Programming station on " << Cp1251ToUtf8(portName_) << ": connect a device (Ctrl-C ends)"
              << std::endl;
    while (!Ending()) {
        const Clock::time_point start = Clock::now();
        Step();
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (spent < kProbeInterval && !Ending() &&
            !SleepUnlessStopped(static_cast<int>((kProbeInterval - spent).count())))
            break;
    }
    std::cout << "Devices programmed: " << programmed_ << ", failures: " << failed_ << std::endl;
    return failed_ == 0 ? kExitSuccess : kExitFailure;
}

// One probe and what follows from it. A device that holds another image than
// the station's needs programming, also when it took the place of one just
// programmed between two probes; one that holds the station's image is
// reported once and left alone.
void Station::Step()
{
    const Probe probe = ProbePort(port_, portName_);
    if (!probe.answers) {
        if (silentProbes_++ == 0)
            silentSince_ = Clock::now();
        if (silentProbes_ >= kSilentProbesForGone && Clock::now() - silentSince_ >= kGoneAfter)
            device_ = Device::None;
        return;
    }
    silentProbes_ = 0;
    if (Ending())
        return;
    const bool holdsTheImage = probe.image == image_;
    switch (device_) {
    case Device::None:
        if (holdsTheImage) {
            device_ = Device::Programmed;
            PrintLine(std::cout, "already programmed");
        } else {
            Program(probe);
        }
        break;
    case Device::Programmed:
        if (probe.image && !holdsTheImage)
            Program(probe);
        break;
    case Device::Failed:
        break;
    }
}

// The configuration that the programming overwrites goes to the journal first.
void Station::Program(const Probe& probe)
{
    if (probe.image)
        journal_.Keep(JournalOperation::Read, *probe.image);
    OutcomeReport outcome;
    bool succeeded = false;
    {
        SignalsHeld held;
        succeeded = ProgramDevice(port_, portName_, image_, outcome);
    }
    ++(succeeded ? programmed_ : failed_);
    if (succeeded)
        journal_.Keep(JournalOperation::Program, image_);
    device_ = succeeded ? Device::Programmed : Device::Failed;
    PrintLine(outcome.kind() == ReportKind::Error ? std::cerr : std::cout, outcome.text());
}

void Station::PrintLine(std::ostream& out, const std::string& text)
{
    out << LocalTimeNow() << ' ' << text << std::endl;
}

}  // namespace

int RunProgrammingStation(
    SerialPort& port, const std::string& portName, const ConfigImage& image, CommandJournal& journal)
{
    InstallStopHandlers();
    return Station(port, portName, image, journal).Run();
}

}  // namespace tavrin::cli
