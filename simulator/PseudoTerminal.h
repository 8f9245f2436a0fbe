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
    // Readable once the slave has been opened since the last ClearOpenEvents:
    // while no one holds the slave, the master only reports a hang-up.
    int OpenEventsFd() const { return openEvents_; }
    void ClearOpenEvents() const;
    const std::string& SlavePath() const { return slavePath_; }

    // Discards what was sent to the slave and not read there. A pseudo-terminal
    // keeps it for the next opener; a serial port loses it when it is closed.
    // Called while no one holds the slave; the slave is open only for the call.
    void DiscardUnread() const;

    // Closes the master: whoever holds the slave sees a hang-up.
    void Close();

private:
    int master_ = -1;
    int openEvents_ = -1;  // inotify on the slave's node
    std::string slavePath_;
};

}  // namespace tavrin::sim
