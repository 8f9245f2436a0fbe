#pragma once
// The far end of a pseudo-terminal, standing where a device would sit on the
// serial line: tests open TerminalPath() through the real port code and talk
// to it from here.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::test {

// The name of the lock file that serial programs make for a terminal: its
// path after /dev/ with each '/' as '_' ("LCK..pts_5" for /dev/pts/5).
std::string LockFileName(const std::string& terminal);

class PtyPeer {
public:
    PtyPeer();  // throws std::runtime_error when no pseudo-terminal is to be had
    ~PtyPeer();  // HangUp()
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The terminal's path, e.g. /dev/pts/5.
    const std::string& TerminalPath() const { return terminalPath_; }

    // Sends all bytes to whoever has the terminal open; false if some did not go.
    bool Send(const std::vector<uint8_t>& bytes);

    // Receives up to n bytes, giving up when none came for quietFor.
    std::vector<uint8_t> Receive(std::size_t n, std::chrono::milliseconds quietFor);

    // Closes this end: the terminal's user sees the line hang up.
    void HangUp();

private:
    int master_ = -1;
    std::string terminalPath_;
};

}  // namespace tavrin::test
