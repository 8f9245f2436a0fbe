#pragma once
// The master side of a pseudo-terminal pair. Whoever opens the slave (Tavrin's
// port code) sees a terminal like a serial port; the simulator reads and writes
// the master. The master itself never holds the slave open, so the slave's
// exclusive open by the port succeeds.

#include <string>

namespace tavrin::sim {

class PseudoTerminal {
public:
    // Opens a non-blocking master and sets the pair raw, so that no byte is
    // translated or echoed in either direction. Throws std::runtime_error.
    PseudoTerminal();
    ~PseudoTerminal();  // Close()
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Closes the master: whoever holds the slave sees a hang-up.
    void Close();

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace tavrin::sim
