#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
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
}

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

void PseudoTerminal::Close()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

}  // namespace tavrin::sim
