/*
 * Opens a pseudo-terminal master in raw mode and exposes the terminal's path. Send and Receive
 * move bytes through the master until HangUp closes it; after that both return at once.
 * LockFileName turns a terminal path into a lock file name.
 */
#include "PtyPeer_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace tavrin::test {

std::string LockFileName(const std::string& terminal)
{
    // Only a leading /dev/ is cut: "/dev/pts/5" becomes "pts/5", then "pts_5" below.
    std::string name = terminal.substr(terminal.rfind("/dev/", 0) == 0 ? 5 : 0);
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

PtyPeer::PtyPeer()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        throw std::runtime_error("posix_openpt failed");
    termios raw{};
    const char* path = nullptr;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || (path = ptsname(master_)) == nullptr ||
        tcgetattr(master_, &raw) != 0) {
        // A throwing constructor runs no destructor, so the master is closed here.
        HangUp();
        throw std::runtime_error("cannot set up the pseudo-terminal");
    }
    terminalPath_ = path;
    // Raw mode passes bytes as sent, without echo or translation.
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
}

PtyPeer::~PtyPeer() { HangUp(); }

bool PtyPeer::Send(const std::vector<uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (master_ >= 0 && sent < bytes.size()) {
        ssize_t written = write(master_, bytes.data() + sent, bytes.size() - sent);
        // A zero-byte write loops again, and EINTR retries; any other error stops with sent short.
        if (written > 0)
            sent += static_cast<std::size_t>(written);
        else if (written < 0 && errno != EINTR)
            break;
    }
    return sent == bytes.size();
}

std::vector<uint8_t> PtyPeer::Receive(std::size_t n, std::chrono::milliseconds quietFor)
{
    std::vector<uint8_t> received;
    while (master_ >= 0 && received.size() < n) {
        pollfd end{master_, POLLIN, 0};
        // The quiet period restarts after each chunk, so the whole call can take longer than
        // quietFor.
        int ready = poll(&end, 1, static_cast<int>(quietFor.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        uint8_t chunk[256];
        // Asks for no more than is still wanted, so the result never exceeds n.
        ssize_t count = read(master_, chunk, std::min(sizeof chunk, n - received.size()));
        if (count <= 0)
            break;
        received.insert(received.end(), chunk, chunk + count);
    }
    return received;
}

void PtyPeer::HangUp()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

}  // namespace tavrin::test
