#include "PortHolders.h"

#include <dirent.h>
#include <sys/stat.h>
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
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && visit(entry->d_name, number)) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

// Whether the open file behind /proc/PID/fd/N is the device. Only links into
// /dev are looked at: sockets, pipes and files elsewhere are no serial port,
// and stat on a file of a network file system could wait for long.
bool IsDevice(const std::string& fdLink, dev_t device)
{
    char target[16] = {};
    const ssize_t length = readlink(fdLink.c_str(), target, sizeof target - 1);
    if (length < 5 || std::string_view(target, 5) != "/dev/")
        return false;
    struct stat node { };
    return stat(fdLink.c_str(), &node) == 0 && S_ISCHR(node.st_mode) && node.st_rdev == device;
}

}  // namespace

std::optional<PortHolder> FindPortHolder(dev_t device)
{
    const long self = getpid();
    long holder = 0;
    AnyNumberedEntry(kProc, [&](const char* pidName, long pid) {
        if (pid == self)
            return false;
        const std::string fds = std::string(kProc) + "/" + pidName + "/fd";
        const bool holds =
            AnyNumberedEntry(fds, [&](const char* fd, long) { return IsDevice(fds + "/" + fd, device); });
        if (holds)
            holder = pid;
        return holds;
    });
    if (holder == 0)
        return std::nullopt;
    return PortHolder{holder, ProgramName(holder)};
}

std::string ProgramName(long pid)
{
    std::ifstream comm(std::string(kProc) + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace tavrin
