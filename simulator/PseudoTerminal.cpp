#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace tavrin::sim {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("pseudo-terminal: " + what + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        Fail("posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
        Close();
        Fail("grantpt/unlockpt/ptsname");
    }
    slavePath_ = name;

    // Termios set through the master belong to the slave: raw, so it neither
    // echoes the device's replies back nor translates line ends. The master's
    // own side is raw from the start.
    termios settings{};
    if (tcgetattr(master_, &settings) != 0) {
        Close();
        Fail("tcgetattr");
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    if (tcsetattr(master_, TCSANOW, &settings) != 0) {
        Close();
        Fail("tcsetattr");
    }

    openEvents_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openEvents_ < 0 || inotify_add_watch(openEvents_, slavePath_.c_str(), IN_OPEN) < 0) {
        Close();
        Fail("inotify");
    }
}

PseudoTerminal::~PseudoTerminal() { Close(); }

void PseudoTerminal::DiscardUnread() const
{
    const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return;  // held exclusively by someone: then it is no longer ours to clear
    tcflush(slave, TCIFLUSH);
    ::close(slave);
}

void PseudoTerminal::ClearOpenEvents() const
{
    char events[4096];
    while (::read(openEvents_, events, sizeof events) > 0) { }
}

void PseudoTerminal::Close()
{
    if (master_ >= 0)
        ::close(master_);
    if (openEvents_ >= 0)
        ::close(openEvents_);
    master_ = -1;
    openEvents_ = -1;
}

}  // namespace tavrin::sim
