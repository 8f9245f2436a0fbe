#include "PortHolders_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/major.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "SystemTerminals_linux.h"

namespace tavrin {

namespace {

constexpr const char* kProc = "/proc";

// Room for a few hundred names of /proc in one read: a process whose
// descriptors do not fit is one with many.
constexpr std::size_t kListingBytes = 8192;

// More than the longest entry of a /proc listing takes.
constexpr std::size_t kLongestEntry = 256;

// The pseudo-terminal multiplexer, /dev/ptmx: each descriptor of it is the master of one terminal.
const dev_t kPtyMultiplexer = makedev(TTYAUX_MAJOR, 2);

bool IsNumber(const char* name) { return name[0] >= '0' && name[0] <= '9'; }

// A folder of /proc, listed a buffer at a time; only its numeric names
// (process IDs, descriptor numbers) are given.
class ProcFolder {
public:
    ProcFolder(int at, const std::string& path) : fd_(openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) { }
    ~ProcFolder()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ProcFolder(const ProcFolder&) = delete;
    ProcFolder& operator=(const ProcFolder&) = delete;

    int Fd() const { return fd_; }

    // The names of the next part of the listing, valid until the next call;
    // false at the end, or when the folder cannot be read.
    bool Next(std::vector<const char*>& names)
    {
        names.clear();
        if (fd_ < 0 || ended_)
            return false;
        const ssize_t got = getdents64(fd_, buffer_, sizeof buffer_);
        if (got <= 0)
            return false;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer_ + at);
            at += entry->d_reclen;
            if (IsNumber(entry->d_name))
                names.push_back(entry->d_name);
        }
        // The kernel puts in as many entries as fit: room left over for
        // another means that the listing has ended, and spares a read.
        ended_ = sizeof buffer_ - static_cast<std::size_t>(got) >= kLongestEntry;
        return true;
    }

    // Whether the last part read was the whole rest of the listing.
    bool Ended() const { return ended_; }

private:
    int fd_;
    bool ended_ = false;
    alignas(dirent64) char buffer_[kListingBytes];
};

// The number of a pseudo-terminal's slave node (/dev/pts/N), nothing for any other device.
std::optional<long> PtyIndex(dev_t device)
{
    if (!IsPseudoTerminal(device))
        return std::nullopt;
    return static_cast<long>(major(device) - UNIX98_PTY_SLAVE_MAJOR) * 256 + minor(device);
}

// The terminal whose master a descriptor of /dev/ptmx is ("tty-index:" in its fdinfo).
std::optional<long> MasterIndex(int proc, const std::string& fdinfo)
{
    const int fd = openat(proc, fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[512] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    const char* line = got > 0 ? std::strstr(text, "tty-index:") : nullptr;
    if (line == nullptr)
        return std::nullopt;
    return std::strtol(line + std::strlen("tty-index:"), nullptr, 10);
}

// The size of a process's descriptor folder (/proc/PID/fd), which since
// Linux 6.2 is the number of its open descriptors (0 before); 0 when it
// cannot be told.
std::size_t FolderSize(int proc, const std::string& fdFolder)
{
    struct statx folder { };
    if (statx(proc, fdFolder.c_str(), AT_STATX_DONT_SYNC, STATX_SIZE, &folder) != 0)
        return 0;
    return folder.stx_size;
}

}  // namespace

HolderLook::Device HolderLook::DeviceKey(dev_t device, dev_t fileSystem)
{
    return {device, IsPseudoTerminal(device) ? fileSystem : 0};
}

std::optional<PortHolder> HolderLook::HolderOf(const struct stat& node) const
{
    const auto found = holders_.find(DeviceKey(node.st_rdev, node.st_dev));
    if (found == holders_.end())
        return std::nullopt;
    return PortHolder{found->second, ProgramName(found->second)};
}

// One look, process by process, within the bound on descriptors.
class HolderSearch {
public:
    // proc: the descriptor of /proc.
    explicit HolderSearch(int proc) : sizesCount_(FolderSize(proc, "self/fd") > 0) { }

    // The bound was reached.
    bool Done() const { return cutShort_; }

    // Looks at the descriptors of the process; false, having looked at none,
    // when they are many and evenIfMany is false: the process is for later.
    bool LookInto(int proc, const char* pid, bool evenIfMany)
    {
        const std::string fdFolder = std::string(pid) + "/fd";
        // Kernel threads, many of a machine's processes, have no descriptor:
        // where the folder's size tells that, one statx spares listing it.
        if (sizesCount_ && FolderSize(proc, fdFolder) == 0)
            return true;
        ProcFolder fds(proc, fdFolder);
        std::vector<const char*> names;
        std::vector<HolderLook::Device> devices;
        std::vector<std::string> masters;
        for (bool first = true; !cutShort_ && fds.Next(names); first = false) {
            if (first && !fds.Ended() && !evenIfMany)
                return false;
            for (const char* fd : names) {
                cutShort_ = left_ == 0;
                if (cutShort_)
                    break;
                --left_;
                if (std::optional<CharDevice> file = DeviceOf(fds.Fd(), fd)) {
                    if (file->device == kPtyMultiplexer)
                        masters.push_back(fd);
                    else
                        devices.push_back(HolderLook::DeviceKey(file->device, file->fileSystem));
                }
            }
        }
        const std::vector<long> farEnds = FarEnds(proc, pid, devices, masters);
        const long holder = std::strtol(pid, nullptr, 10);
        for (const HolderLook::Device& device : devices) {
            const std::optional<long> index = PtyIndex(device.first);
            if (!index || std::find(farEnds.begin(), farEnds.end(), *index) == farEnds.end())
                look_.holders_.try_emplace(device, holder);
        }
        return true;
    }

    HolderLook Result()
    {
        look_.complete_ = !cutShort_;
        return std::move(look_);
    }

private:
    struct CharDevice {
        dev_t device;
        dev_t fileSystem;  // of the node it was opened by
    };

    // The character device that a descriptor leads to; nothing for a file,
    // a pipe, a socket... One statx a descriptor, from the kernel's cached
    // attributes, so that a file of a network file system does not wait on
    // its server.
    static std::optional<CharDevice> DeviceOf(int fds, const char* fd)
    {
        struct statx file { };
        if (statx(fds, fd, AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_TYPE, &file) != 0 || !S_ISCHR(file.stx_mode))
            return std::nullopt;
        return CharDevice{
            makedev(file.stx_rdev_major, file.stx_rdev_minor), makedev(file.stx_dev_major, file.stx_dev_minor)};
    }

    // The pseudo-terminals whose far end (master) the process holds. The
    // process that serves a terminal's far end (a simulated device) may open
    // the node for a moment of its own, to clear what the last user left
    // unread; it stands where the device is, not beside us. Only a process
    // that holds both ends has its masters' numbers read.
    static std::vector<long> FarEnds(int proc, const char* pid, const std::vector<HolderLook::Device>& devices,
        const std::vector<std::string>& masters)
    {
        std::vector<long> indexes;
        const bool holdsATerminal = std::any_of(
            devices.begin(), devices.end(), [](const HolderLook::Device& device) { return PtyIndex(device.first); });
        if (!holdsATerminal)
            return indexes;
        for (const std::string& fd : masters)
            if (const std::optional<long> index = MasterIndex(proc, std::string(pid) + "/fdinfo/" + fd))
                indexes.push_back(*index);
        return indexes;
    }

    const bool sizesCount_;  // the size of a descriptor folder counts its descriptors
    std::size_t left_ = kMostDescriptorsLooked;
    bool cutShort_ = false;  // a descriptor was left unlooked-at
    HolderLook look_;
};

HolderLook LookForHolders()
{
    ProcFolder proc(AT_FDCWD, kProc);
    const std::string self = std::to_string(getpid());
    HolderSearch search(proc.Fd());
    std::vector<std::string> many;
    std::vector<const char*> pids;
    while (!search.Done() && proc.Next(pids))
        for (const char* pid : pids)
            if (!search.Done() && pid != self && !search.LookInto(proc.Fd(), pid, false))
                many.push_back(pid);
    for (const std::string& pid : many)
        if (!search.Done())
            search.LookInto(proc.Fd(), pid.c_str(), true);
    return search.Result();
}

std::string ProgramName(long pid)
{
    std::ifstream comm(std::string(kProc) + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace tavrin
