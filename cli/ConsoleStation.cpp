/*
 * Runs the programming station from the command line. It loads the images, resolves the port names
 * and gives each port its own system port, traced when asked. It then passes these, with console
 * and journal adapters, to RunProgrammingStation. The stop check it passes ends the station on a
 * stop request or when output is lost. The per-port counts that come back are then printed and
 * summed into the exit status.
 */
#include "ConsoleStation.h"

#include <atomic>
#include <iostream>
#include <memory>

#include "AppPaths.h"
#include "CommandJournal.h"
#include "ConfigFile.h"
#include "PortNames.h"
#include "ProgrammingStation.h"
#include "RecordSource.h"
#include "SerialDevices.h"
#include "StopSignal.h"
#include "TracingPort.h"

namespace tavrin::cli {

namespace {

// Failures on standard error, the rest on standard output; a line that cannot
// be written (nobody reads any more) ends the station.
class ConsoleLines : public StationLines {
public:
    void Line(const std::string&, bool error, const std::string& line) override
    {
        std::ostream& out = error ? std::cerr : std::cout;
        out << line << std::endl;
        // Only standard output's state is checked, and a stream that has failed stays failed, so
        // once set the flag stays set. It is atomic because the stop check reads it through
        // OutputGone.
        if (!std::cout)
            outputGone_ = true;
    }
    bool OutputGone() const { return outputGone_; }

private:
    std::atomic<bool> outputGone_ = false;
};

class ConsoleJournal : public StationJournal {
public:
    // Each lane's Keep goes to the same CommandJournal under that lane's own port name.
    explicit ConsoleJournal(const Invocation& invocation) : journal_(invocation) { }
    void Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image) override
    {
        journal_.Keep(portName, operation, image);
    }

private:
    CommandJournal journal_;
};

// Each file is loaded before any device is touched: one that does not load
// ends the command with its reason.
StationImages LoadImages(const std::vector<std::string>& files)
{
    std::vector<StationImage> images;
    for (const std::string& file : files)
        images.push_back({file, MakeArray(LoadRecord(file))});
    // A single file goes to every device; several are handed out one per device.
    if (images.size() == 1)
        return StationImages::ForEveryDevice(images.front());
    return StationImages::OnePerDevice(std::move(images));
}

// --port all: the ports "tavrin-cli ports" lists now.
std::vector<std::string> StationPortNames(const Invocation& invocation)
{
    // "all" counts only as the sole --port, which the argument checks already require.
    if (invocation.ports.size() == 1 && invocation.ports.front() == kAllPorts) {
        std::vector<std::string> all = PortNames(ListSerialDevices(SystemDeviceRoots(PortsDir())));
        if (all.empty())
            throw std::runtime_error("no serial devices found");
        return all;
    }
    return invocation.ports;
}

// Each lane's own port, with --trace its transfers on standard error.
struct LanePort {
    std::unique_ptr<SerialPort> system;
    std::unique_ptr<TracingPort> traced;
    // The tracer when there is one, so the lane's transfers are logged.
    SerialPort* Used() const { return traced ? traced.get() : system.get(); }
};

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + PortNameUtf8(name);
    return text;
}

}  // namespace

int RunConsoleStation(const Invocation& invocation)
{
    StationImages images = LoadImages(invocation.operands);
    const std::vector<std::string> names = StationPortNames(invocation);
    // lanePorts is sized once and never grown, so the SerialPort pointers stored in ports stay
    // valid while the station runs.
    std::vector<LanePort> lanePorts(names.size());
    std::vector<StationPort> ports;
    for (std::size_t i = 0; i < names.size(); ++i) {
        lanePorts[i].system = MakeSystemPort(PortsDir());
        if (invocation.trace)
            lanePorts[i].traced = std::make_unique<TracingPort>(*lanePorts[i].system, std::cerr);
        ports.push_back({names[i], lanePorts[i].Used()});
    }
    ConsoleLines lines;
    ConsoleJournal journal(invocation);

    // Installed after the setup that can throw, and before the banner invites a Ctrl-C.
    InstallStopHandlers();
    std::cout << "Programming station on " << Joined(names) << ": connect a device (Ctrl-C ends)" << std::endl;
    const std::vector<LaneCounts> counts = RunProgrammingStation(
        ports, images, lines, journal, [&lines] { return StopRequested() || StandardOutputGone() || lines.OutputGone(); });

    LaneCounts total;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        total.programmed += counts[i].programmed;
        total.failed += counts[i].failed;
        // Per-port lines appear only with several ports; with one port its counts are the total.
        if (counts.size() > 1)
            std::cout << PortNameUtf8(names[i]) << ": devices programmed: " << counts[i].programmed
                      << ", failures: " << counts[i].failed << '\n';
    }
    std::cout << "Devices programmed: " << total.programmed << ", failures: " << total.failed << std::endl;
    // Only failures decide the status: a run that programmed no device and had no failures is a
    // success.
    return total.failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace tavrin::cli
