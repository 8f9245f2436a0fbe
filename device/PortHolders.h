#pragma once
// The processes that have a device node open, found as fuser finds them:
// through the links in /proc/PID/fd, as far as this user may look into them.

#include <sys/types.h>

#include <optional>
#include <string>

namespace tavrin {

struct PortHolder {
    long pid = 0;
    std::string program;  // its name as the kernel keeps it ("minicom"), "" when unknown
};

// The first process other than this one that has the character device
// `device` (a node's st_rdev) open; nothing when none is seen. Processes of
// other users are seen only by root. For a pseudo-terminal, a process that
// also holds its master (the far end of the line) does not count.
std::optional<PortHolder> FindPortHolder(dev_t device);

// The program name of a running process (/proc/PID/comm), "" when unknown.
std::string ProgramName(long pid);

}  // namespace tavrin
