#pragma once
// The terminals of the machine itself, which no device sits behind: the
// user's own terminal and the console are never a device's port, and nothing
// meant for a device may be written to them.

#include <sys/types.h>

namespace tavrin {

// Whether the character device `device` (a node's st_rdev) is one of them:
// the controlling-terminal alias /dev/tty, /dev/console, /dev/ptmx and the
// rest of their major, a virtual console (/dev/tty0 to /dev/tty63), or a
// terminal that /proc/consoles lists (a serial console such as /dev/ttyS0).
bool IsSystemTerminal(dev_t device);

// Whether the character device is a pseudo-terminal's slave (/dev/pts/N).
bool IsPseudoTerminal(dev_t device);

}  // namespace tavrin
