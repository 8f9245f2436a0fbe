#include "ProgrammingStation.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <optional>

#include "ConsoleReport.h"
#include "Exchanges.h"
#include "Invocation.h"
#include "PortNames.h"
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
    bool opened = false;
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
    probe.answers = port.Open(portName, kDeviceBaud, kDeviceTimeouts) && Identify(port);
    // Also false when the port found another holder after it opened.
    probe.opened = !port.OpenRefused();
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
    Programmed,  // programmed here, or found already holding the configuration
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
    void Meet(const Probe& probe);
    void Program(const Probe& probe);
    void TellOpenFailure();
    void PrintLine(std::ostream& out, const std::string& text);
    bool Ending() const { return StopRequested() || StandardOutputGone() || !std::cout; }

    SerialPort& port_;
    const std::string& portName_;
    const ConfigImage& image_;
    CommandJournal& journal_;
    Device device_ = Device::None;
    // The image by which the device at the port is known: the one it showed
    // when met, or after its programming the one it showed when read once more
    // or, when that read failed, the one whose CRC it confirmed. It is learnt
    // only from a read that happened, never from a later answer: a silence
    // between two answers may hide a swap. Empty for a failed device that
    // never sent its image whole.
    std::optional<ConfigImage> known_;
    int silentProbes_ = 0;
    Clock::time_point silentSince_{};
    bool toldWaitingForDisconnection_ = false;
    std::optional<std::string> toldOpenFailure_;  // the reason last printed for a port that would not open
    int programmed_ = 0;
    int failed_ = 0;
};

int Station::Run()
{
    std::cout << "Programming station on " << PortNameUtf8(portName_) << ": connect a device (Ctrl-C ends)"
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

// One probe and what follows from it. Every image that comes whole is judged
// against the one the device is known by: another one is another device
// (swapped between two probes, or during a silence), met as a new one. A
// failed device may also show the station's configuration, stored before its
// CRC answer went wrong.
void Station::Step()
{
    const Probe probe = ProbePort(port_, portName_);
    if (!probe.opened)
        TellOpenFailure();
    if (!probe.answers) {
        if (silentProbes_++ == 0)
            silentSince_ = Clock::now();
        if (device_ == Device::Failed && !toldWaitingForDisconnection_) {
            toldWaitingForDisconnection_ = true;
            PrintLine(std::cout, "waiting for the failed device to be disconnected: connect the next one after 3 s");
        }
        if (silentProbes_ >= kSilentProbesForGone && Clock::now() - silentSince_ >= kGoneAfter)
            device_ = Device::None;
        return;
    }
    silentProbes_ = 0;
    if (Ending())
        return;
    const bool another = probe.image && known_ && !SameConfiguration(*probe.image, *known_);
    switch (device_) {
    case Device::None:
        Meet(probe);
        break;
    case Device::Programmed:
        if (another)
            Meet(probe);
        break;
    case Device::Failed:
        if (another && !SameConfiguration(*probe.image, image_))
            Meet(probe);
        break;
    }
}

// A device met is programmed when it holds another configuration than the
// station's, judged as a compare judges.
void Station::Meet(const Probe& probe)
{
    if (probe.image && SameConfiguration(*probe.image, image_)) {
        device_ = Device::Programmed;
        known_ = probe.image;
        PrintLine(std::cout, "already programmed");
    } else {
        Program(probe);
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
    known_ = probe.image;
    toldWaitingForDisconnection_ = false;
    PrintLine(outcome.kind() == ReportKind::Error ? std::cerr : std::cout, outcome.text());
    // What the device shows right after its programming is how it is known
    // from then on, also when that is not quite the image it confirmed; when
    // that read fails (the device pulled at the success line), the image whose
    // CRC it confirmed.
    if (succeeded)
        known_ = ProbePort(port_, portName_).image.value_or(image_);
}

// Told once, and again only when the reason changes: a port that comes and goes
// with each device (its own USB interface) is told missing once.
void Station::TellOpenFailure()
{
    const OpenFailure& why = port_.LastOpenFailure();
    const std::string reason = OpenFailureLine(why, portName_);
    if (reason == toldOpenFailure_)
        return;
    toldOpenFailure_ = reason;
    PrintLine(std::cerr, PortNotOpenedText(portName_));
    if (why.reason != OpenFailureReason::None)
        std::cerr << reason << std::endl;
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
