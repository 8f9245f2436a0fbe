#pragma once
// The processes that have a device node open, found as fuser finds them:
// through the descriptors in /proc/PID/fd, as far as this user may look into
// them. One look walks all of /proc and finds the holders of every device at
// once: a search over many ports looks once.

#include <sys/stat.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tavrin {

struct PortHolder {
    long pid = 0;
    std::string program;  // its name as the kernel keeps it ("minicom"), "" when unknown
};

// What one look found: for each character device, a process other than this
// one that has it open, under whatever name it opened it.
class HolderLook {
public:
    // The process found holding the character device `node` (as stat gives
    // it), if any. For a pseudo-terminal, a process that also holds its
    // master (the far end of the line) does not count.
    std::optional<PortHolder> HolderOf(const struct stat& node) const;

    // False when the look stopped at its bound before it saw every process it may see.
    bool Complete() const { return complete_; }

private:
    friend class HolderSearch;

    // A device number and, for a pseudo-terminal, whose number is only unique
    // within its own devpts, the file system of the node (0 for any other).
    using Device = std::pair<dev_t, dev_t>;
    static Device DeviceKey(dev_t device, dev_t fileSystem);

    std::map<Device, long> holders_;  // device -> PID
    bool complete_ = true;
};

// At most this many descriptors are looked at in one look (a few tens of
// milliseconds); processes with many descriptors come last, so that the bound
// falls on them and not on a terminal program with a handful.
constexpr std::size_t kMostDescriptorsLooked = 10000;

// Looks at every descriptor of every process but this one. Processes of other
// users are seen only by root.
HolderLook LookForHolders();

// The program name of a running process (/proc/PID/comm), "" when unknown.
std::string ProgramName(long pid);

}  // namespace tavrin
