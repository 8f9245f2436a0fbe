#include "ProgrammingStation.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

#include "Exchanges.h"
#include "OpenFailureLine.h"
#include "PortNames.h"
#include "StopSignal.h"

namespace tavrin {

namespace {

using Clock = LaneClock::Clock;

class SteadyClock : public LaneClock {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    void SleepFor(Clock::duration pause) override { std::this_thread::sleep_for(pause); }
};

constexpr auto kProbeInterval = std::chrono::milliseconds(1000);
// How soon a lane's wait between probes sees that the station ends.
constexpr auto kEndingLook = std::chrono::milliseconds(50);

// A device that has just failed a programming may still be inside the
// aborted transfer, taking the probes' bytes for block data and answering
// nothing until it gives the transfer up. Only a silence this long, over this
// many probes, tells that the device is gone; one that answers again within it
// is the same device.
constexpr auto kGoneAfter = std::chrono::milliseconds(3000);
constexpr int kSilentProbesForGone = 3;

const std::string kWaitingForDisconnection =
    "waiting for the failed device to be disconnected: connect the next one after 3 s";

// Keeps the one outcome of a programming for the lane's line.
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
    Probe probe;
    probe.answers = port.Open(portName, kDeviceBaud, kDeviceTimeouts) && Identify(port);
    probe.opened = !port.OpenRefused();
    if (probe.answers) {
        ConfigImage image{};
        if (port.Read(image.data(), image.size()) == image.size())
            probe.image = image;
    }
    port.Close();
    return probe;
}

// The device at the port, as far as the lane knows it.
enum class Device {
    None,  // nothing connected, or gone
    Programmed,  // programmed here, or found already holding its configuration
    Failed,  // its programming failed: not tried again while it stays
};

// What the lanes share: the images, and the lines and journal they take turns at.
struct Shared {
    StationImages& images;
    StationLines& lines;
    StationJournal& journal;
    const std::function<bool()>& ending;
    std::mutex mutex;  // one line or journal entry at a time
};

class Lane {
public:
    Lane(const StationPort& port, Shared& shared)
        : port_(*port.port), portName_(port.name), clock_(port.clock ? *port.clock : steadyClock_), shared_(shared)
    {
    }

    LaneCounts Run();

private:
    void Step();
    void Meet(const Probe& probe);
    void Program(const Probe& probe, std::size_t index);
    void TellOpenFailure();
    bool Ending() const { return shared_.ending() || shared_.images.AllDone(); }
    bool SleepUnlessEnding(Clock::duration pause);
    void Tell(bool error, const std::string& text, const std::string& file = {});
    void Keep(JournalOperation operation, const ConfigImage& image);
    void Show(LaneState state);

    SerialPort& port_;
    const std::string& portName_;
    SteadyClock steadyClock_;
    LaneClock& clock_;
    Shared& shared_;
    Device device_ = Device::None;
    // The image tried on a device that failed: it may have stored it before
    // its CRC answer went wrong.
    ConfigImage tried_{};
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
    std::optional<std::string> toldOpenFailure_;  // the reason last told for a port that would not open
    LaneCounts counts_;
};

LaneCounts Lane::Run()
{
    Show(LaneState::Waiting);
    while (!Ending()) {
        const Clock::time_point start = clock_.Now();
        Step();
        if (!SleepUnlessEnding(kProbeInterval - (clock_.Now() - start)))
            break;
    }
    return counts_;
}

bool Lane::SleepUnlessEnding(Clock::duration pause)
{
    const Clock::time_point until = clock_.Now() + pause;
    while (!Ending()) {
        const Clock::duration left = until - clock_.Now();
        if (left <= Clock::duration::zero())
            return true;
        clock_.SleepFor(std::min<Clock::duration>(left, kEndingLook));
    }
    return false;
}

// One probe and what follows from it. Every image that comes whole is judged
// against the one the device is known by: another one is another device
// (swapped between two probes, or during a silence), met as a new one.
void Lane::Step()
{
    const Probe probe = ProbePort(port_, portName_);
    if (!probe.opened)
        TellOpenFailure();
    if (!probe.answers) {
        if (silentProbes_++ == 0)
            silentSince_ = clock_.Now();
        if (device_ == Device::Failed && !toldWaitingForDisconnection_) {
            toldWaitingForDisconnection_ = true;
            Tell(false, kWaitingForDisconnection);
        }
        if (device_ != Device::None && silentProbes_ >= kSilentProbesForGone &&
            clock_.Now() - silentSince_ >= kGoneAfter) {
            device_ = Device::None;
            Show(LaneState::Waiting);
        }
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
        if (another && !SameConfiguration(*probe.image, tried_))
            Meet(probe);
        break;
    }
}

// A device met is given the next image: it is programmed when it holds
// another configuration, judged as a compare judges. With no image free now
// (the last ones are with other lanes) it is met again at the next probe.
void Lane::Meet(const Probe& probe)
{
    const std::optional<std::size_t> index = shared_.images.Take();
    if (!index)
        return;
    const StationImage& image = shared_.images[*index];
    if (probe.image && SameConfiguration(*probe.image, image.image)) {
        shared_.images.Done(*index);
        device_ = Device::Programmed;
        known_ = probe.image;
        Tell(false, "already programmed", image.file);
        Show(LaneState::Done);
    } else {
        Program(probe, *index);
    }
}

// The configuration that the programming overwrites goes to the journal first.
void Lane::Program(const Probe& probe, std::size_t index)
{
    const StationImage& image = shared_.images[index];
    if (probe.image)
        Keep(JournalOperation::Read, *probe.image);
    Show(LaneState::Programming);
    OutcomeReport outcome;
    const bool succeeded = ProgramDevice(port_, portName_, image.image, outcome);
    if (succeeded) {
        ++counts_.programmed;
        shared_.images.Done(index);
        Keep(JournalOperation::Program, image.image);
    } else {
        ++counts_.failed;
        shared_.images.GiveBack(index);
    }
    device_ = succeeded ? Device::Programmed : Device::Failed;
    tried_ = image.image;
    known_ = probe.image;
    toldWaitingForDisconnection_ = false;
    Tell(outcome.kind() == ReportKind::Error, outcome.text(), image.file);
    Show(succeeded ? LaneState::Done : LaneState::Failed);
    // What the device shows right after its programming is how it is known
    // from then on, also when that is not quite the image it confirmed; when
    // that read fails (the device pulled at the success line), the image whose
    // CRC it confirmed.
    if (succeeded)
        known_ = ProbePort(port_, portName_).image.value_or(image.image);
}

// Told once, and again only when the reason changes: a port that comes and goes
// with each device (its own USB interface) is told missing once.
void Lane::TellOpenFailure()
{
    const OpenFailure& why = port_.LastOpenFailure();
    const std::string reason = OpenFailureLine(why);
    if (reason == toldOpenFailure_)
        return;
    toldOpenFailure_ = reason;
    Tell(true, PortNotOpenedText(portName_));
    if (why.reason != OpenFailureReason::None)
        Tell(true, reason);
}

// "2026-12-15 09:06:19 COM3 b.ini Данные успешно записаны!": the file only for a list.
void Lane::Tell(bool error, const std::string& text, const std::string& file)
{
    std::string line = LocalTimeNow() + ' ' + PortNameUtf8(portName_) + ' ';
    if (!file.empty() && shared_.images.Named())
        line += file + ' ';
    line += text;
    std::lock_guard lock(shared_.mutex);
    shared_.lines.Line(portName_, error, line);
}

void Lane::Show(LaneState state)
{
    std::lock_guard lock(shared_.mutex);
    shared_.lines.State(portName_, state, counts_);
}

void Lane::Keep(JournalOperation operation, const ConfigImage& image)
{
    std::lock_guard lock(shared_.mutex);
    shared_.journal.Keep(portName_, operation, image);
}

}  // namespace

std::vector<LaneCounts> RunProgrammingStation(const std::vector<StationPort>& ports, StationImages& images,
    StationLines& lines, StationJournal& journal, const std::function<bool()>& ending)
{
    Shared shared{images, lines, journal, ending, {}};
    std::vector<LaneCounts> counts(ports.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ports.size(); ++i)
        threads.emplace_back([&shared, &counts, &ports, i] {
            const SignalsHeld held;
            counts[i] = Lane(ports[i], shared).Run();
        });
    for (std::thread& thread : threads)
        thread.join();
    return counts;
}

}  // namespace tavrin
