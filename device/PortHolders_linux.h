#pragma once
// The processes that have a device node open, found as fuser finds them:
// through the descriptors in /proc/PID/fd, as far as this user may look into
// them.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

namespace tavrin {

struct PortHolder {
    long pid = 0;
    std::string program;  // its name as the kernel keeps it ("minicom"), "" when unknown
};

// What a look for the holders of a device found.
struct HolderLook {
    std::optional<PortHolder> holder;
    bool complete = true;  // false when it stopped (at its bound, or asked to) before it saw every process it may see
};

// At most this many descriptors are looked at in one look (a few tens of
// milliseconds); processes with many descriptors come last, so that the bound
// falls on them and not on a terminal program with a handful.
constexpr std::size_t kMostDescriptorsLooked = 10000;

// Looks for a process other than this one that has the character device
// `node` (as stat gives it) open, under whatever name it opened it: every
// descriptor's own device is compared. Processes of other users are seen only
// by root. For a pseudo-terminal, a process that also holds its master (the
// far end of the line) does not count. A stop requested through stop ends the
// look before the next descriptor.
HolderLook FindPortHolder(const struct stat& node, std::stop_token stop = {});

// The program name of a running process (/proc/PID/comm), "" when unknown.
std::string ProgramName(long pid);

}  // namespace tavrin
