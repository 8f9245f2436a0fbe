#include "PortHolders.h"

#include <dirent.h>
#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace tavrin {

namespace {

constexpr const char* kProc = "/proc";

// The numeric entries of a /proc folder, one call of visit each, until visit
// gives true; false when none did or the folder cannot be read.
template <typename Visit> bool AnyNumberedEntry(const std::string& dir, Visit visit)
{
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && visit(entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

// The number of a pseudo-terminal's slave node (/dev/pts/N), nothing for any other device.
std::optional<long> PtyIndex(dev_t device)
{
    const unsigned int kind = major(device);
    if (kind < UNIX98_PTY_SLAVE_MAJOR || kind >= UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT)
        return std::nullopt;
    return static_cast<long>(kind - UNIX98_PTY_SLAVE_MAJOR) * 256 + minor(device);
}

// What one process has open of the device: the node itself, and for a
// pseudo-terminal its master (the far end of the line).
struct Uses {
    bool node = false;
    bool farEnd = false;
};

// Only links into /dev are looked at: sockets, pipes and files elsewhere are no
// serial port, and stat on a file of a network file system could wait for long.
void Look(const std::string& process, const char* fd, dev_t device, std::optional<long> ptyIndex, Uses& uses)
{
    const std::string link = process + "/fd/" + fd;
    char target[16] = {};
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    const std::string_view path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (!path.starts_with("/dev/"))
        return;
    if (ptyIndex && (path == "/dev/ptmx" || path == "/dev/pts/ptmx")) {
        std::ifstream info(process + "/fdinfo/" + fd);
        for (std::string line; std::getline(info, line);)
            if (line.starts_with("tty-index:") && std::strtol(line.c_str() + 10, nullptr, 10) == *ptyIndex)
                uses.farEnd = true;
        return;
    }
    struct stat node { };
    if (stat(link.c_str(), &node) == 0 && S_ISCHR(node.st_mode) && node.st_rdev == device)
        uses.node = true;
}

}  // namespace

// The process that serves a pseudo-terminal's far end (a simulated device)
// may open the node for a moment of its own, to clear what the last user left
// unread; it stands where the device is, not beside us, and is no holder.
std::optional<PortHolder> FindPortHolder(dev_t device)
{
    const std::string self = std::to_string(getpid());
    const std::optional<long> ptyIndex = PtyIndex(device);
    std::string holder;
    AnyNumberedEntry(kProc, [&](const char* pid) {
        if (pid == self)
            return false;
        const std::string process = std::string(kProc) + "/" + pid;
        Uses uses;
        AnyNumberedEntry(process + "/fd", [&](const char* fd) {
            Look(process, fd, device, ptyIndex, uses);
            return false;
        });
        if (uses.node && !uses.farEnd)
            holder = pid;
        return !holder.empty();
    });
    if (holder.empty())
        return std::nullopt;
    const long pid = std::strtol(holder.c_str(), nullptr, 10);
    return PortHolder{pid, ProgramName(pid)};
}

std::string ProgramName(long pid)
{
    std::ifstream comm(std::string(kProc) + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace tavrin
