#pragma once
// A programming station: the devices connected to one or more ports, each
// programmed as soon as it is found. Each port has a lane of its own, on a
// thread of its own, so that a silent, failing or slow device on one port
// delays no other. tavrin-cli prints the lanes' lines; the window shows them.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ConfigImage.h"
#include "Journal.h"
#include "SerialPort.h"
#include "StationImages.h"

namespace tavrin {

// What a lane is doing, for a window that shows it from afar.
enum class LaneState {
    Waiting,  // for a device
    Programming,
    Done,  // the device was programmed, or held its configuration already
    Failed,  // the device's programming failed
};

// What a lane did, for the summary.
struct LaneCounts {
    int programmed = 0;
    int failed = 0;
};

// Where the lanes' lines go, each one whole with the local time and the port
// ("2026-12-15 09:06:19 COM3 Данные успешно записаны!"), a list's file after
// the port. Called from the lanes' threads, one call at a time.
class StationLines {
public:
    virtual ~StationLines() = default;
    // error: the line tells a failure (the console prints it on standard error).
    virtual void Line(const std::string& portName, bool error, const std::string& line) = 0;
    // The lane's state has changed (the console prints lines only).
    virtual void State(const std::string& /*portName*/, LaneState /*state*/, const LaneCounts& /*counts*/) { }
};

// Where the images of the station's reads and programmings are kept. Called
// from the lanes' threads, one call at a time.
class StationJournal {
public:
    virtual ~StationJournal() = default;
    virtual void Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image) = 0;
};

// The time that a lane keeps between its probes and over a device's silence.
class LaneClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~LaneClock() = default;
    virtual Clock::time_point Now() const = 0;
    virtual void SleepFor(Clock::duration pause) = 0;
};

// A port of the station, and the port object its lane uses (its own), with
// the clock of that lane: the steady clock when none is given.
struct StationPort {
    std::string name;
    SerialPort* port = nullptr;
    LaneClock* clock = nullptr;
};

// Runs a lane on each port until ending() says so (each lane ends after the
// step under way, with its port closed) or every image of a list went to a
// device. Each lane waits for a device (one identification a second),
// programs it, tells the outcome, and starts over once the device is gone or
// swapped; a device is programmed at most once while it stays. The stop
// signals are held on the lanes' threads: they reach the caller's thread.
// Returns each port's counts, in the order of ports.
std::vector<LaneCounts> RunProgrammingStation(const std::vector<StationPort>& ports, StationImages& images,
    StationLines& lines, StationJournal& journal, const std::function<bool()>& ending);

}  // namespace tavrin
