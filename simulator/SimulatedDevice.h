#pragma once
// A simulated Vorsa device on a pseudo-terminal: Tavrin reaches it through the
// kernel's tty layer and the same port code that talks to a real device.
// It serves on a thread of its own until stopped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConfigImage.h"
#include "Faults.h"

namespace tavrin::sim {

struct Options {
    std::string imageFile;  // kept up to date after each programming; empty: memory only
    std::string linkPath;  // symlink to the terminal (e.g. build/bin/ports/COM1); empty: none
    bool paced = true;  // 10 bits a byte at 19200 both ways
    Faults faults;
    std::function<void(const std::string&)> log;  // a line per command, block or event; called on the serving thread
};

class SimulatedDevice {
public:
    explicit SimulatedDevice(Options options);
    ~SimulatedDevice();  // Stop()
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Opens the pseudo-terminal, links it, starts serving. Throws std::runtime_error.
    void Start();
    // Stops serving, removes the link, closes the terminal. Safe to call twice.
    void Stop();

    std::string TerminalPath() const;  // e.g. /dev/pts/5
    ConfigImage Image() const;  // what the device holds now
    void SetImage(const ConfigImage& image);
    void SetFaults(const Faults& faults);  // takes effect at the next command

    int BlockSends() const;  // block sends received in the last programming
    int Programmings() const;  // completed programmings since Start
    bool Serving() const;  // false before Start, after Stop and after a hang-up

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavrin::sim
