#include "SystemTerminals_linux.h"

#include <linux/major.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tavrin {

namespace {

// The virtual consoles take the first minors of their major; serial ports the rest.
constexpr unsigned int kVirtualConsoles = 64;

// Whether /proc/consoles lists the device: each line ends in "major:minor".
bool ListedAsConsole(dev_t device)
{
    std::ifstream consoles("/proc/consoles");
    for (std::string line; std::getline(consoles, line);) {
        const std::size_t last = line.find_last_of(' ');
        unsigned int kind = 0;
        unsigned int number = 0;
        if (last != std::string::npos && std::sscanf(line.c_str() + last + 1, "%u:%u", &kind, &number) == 2 &&
            makedev(kind, number) == device)
            return true;
    }
    return false;
}

}  // namespace

bool IsPseudoTerminal(dev_t device)
{
    return major(device) >= UNIX98_PTY_SLAVE_MAJOR && major(device) < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

bool IsSystemTerminal(dev_t device)
{
    if (major(device) == TTYAUX_MAJOR)
        return true;
    if (major(device) == TTY_MAJOR && minor(device) < kVirtualConsoles)
        return true;
    return !IsPseudoTerminal(device) && ListedAsConsole(device);  // a pseudo-terminal is never the console
}

}  // namespace tavrin
