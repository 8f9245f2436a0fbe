#include "PortLock_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace tavrin {

namespace {

// Writes the whole text to a new file; false when any part of it failed.
bool WriteNewFile(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    bool closed = close(fd) == 0;
    if (!written || !closed)
        unlink(path.c_str());
    return written && closed;
}

// The PID that lock file content names, 0 when it names none. Programs write
// it in decimal: right-aligned in ten places and a newline, or followed by
// their name and user ("      4242 minicom root"), or padded with NULs; older
// ones wrote it as a 4-byte binary number. Four bytes are binary unless they
// are wholly a decimal number with spaces around it: a binary number's bytes
// may start like text ("1 " and two more).
long PidInLock(std::string_view content)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const std::size_t first = std::min(content.find_first_not_of(' '), content.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(content.data() + first, content.data() + content.size(), pid);
    const bool number = error == std::errc() && end != content.data() + first;
    const bool wholeText = number && std::all_of(end, content.data() + content.size(), isSpace);
    if (content.size() == sizeof(int32_t) && !wholeText) {
        int32_t binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        pid = binary;
    } else if (!number) {
        return 0;
    }
    return pid <= 0 || pid > std::numeric_limits<pid_t>::max() ? 0 : pid;
}

// The PID that a lock file names: nothing when the file cannot be opened
// (errno says why), 0 when it holds no PID.
std::optional<long> ReadPid(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[64];
    const ssize_t got = read(fd, text, sizeof text);
    close(fd);
    return got <= 0 ? 0 : PidInLock(std::string_view(text, static_cast<std::size_t>(got)));
}

std::string PidText(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

}  // namespace

PortLock::PortLock(std::string lockDir) : lockDir_(std::move(lockDir)) { }

PortLock::~PortLock() { Release(); }

// The name that this program and minicom and picocom make first, then the
// last part of the path where that differs.
std::vector<std::string> PortLock::LockFilePaths(const std::string& devicePath) const
{
    constexpr std::string_view kDevices = "/dev/";
    const std::string lastPart = std::filesystem::path(devicePath).filename().string();
    std::string name = devicePath.starts_with(kDevices) ? devicePath.substr(kDevices.size()) : lastPart;
    std::replace(name.begin(), name.end(), '/', '_');
    std::vector<std::string> paths{lockDir_ + "/LCK.." + name};
    if (name != lastPart)
        paths.push_back(lockDir_ + "/LCK.." + lastPart);
    return paths;
}

// Our lock file is made first: a program that honours only the other name and
// makes it meanwhile is then seen here.
bool PortLock::Acquire(const std::string& devicePath)
{
    Release();
    const std::vector<std::string> lockFiles = LockFilePaths(devicePath);
    if (!TakeLockFile(lockFiles.front()))
        return false;
    for (std::size_t other = 1; other < lockFiles.size(); ++other) {
        if (ExistingLock(lockFiles[other]) == Outcome::Held) {
            Release();
            return false;
        }
    }
    return true;
}

bool PortLock::TakeLockFile(const std::string& lockFile)
{
    // One stale lock is removed and the creation tried again; a second stale
    // one in a row means another program is racing us for the port. A stale
    // lock that we may not remove (another user's, in the sticky lock folder)
    // blocks no one: the caller's other locks then exclude on their own.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (TryCreate(lockFile)) {
        case Outcome::Taken:
            ownFile_ = lockFile;
            return true;
        case Outcome::Unavailable:
            return true;
        case Outcome::Held:
            return false;
        case Outcome::Stale:
            if (unlink(lockFile.c_str()) != 0 && errno != ENOENT)
                return true;
            break;
        }
    }
    return false;
}

// The file is written whole under a temporary name and then linked into
// place, so the lock file never exists without its PID.
PortLock::Outcome PortLock::TryCreate(const std::string& lockFile) const
{
    const pid_t pid = getpid();
    const std::string temporary = lockDir_ + "/LTMP." + std::to_string(pid);
    bool written = WriteNewFile(temporary, PidText(pid));
    if (!written && errno == EEXIST) {
        // The remains of an earlier process of our PID that crashed.
        unlink(temporary.c_str());
        written = WriteNewFile(temporary, PidText(pid));
    }
    if (written) {
        int linked = link(temporary.c_str(), lockFile.c_str());
        int linkError = errno;
        unlink(temporary.c_str());
        if (linked == 0)
            return Outcome::Taken;
        if (linkError == EEXIST)
            return ExistingLock(lockFile);
    }
    // A folder that takes no lock of ours still has its locks honoured.
    return ExistingLock(lockFile) == Outcome::Held ? Outcome::Held : Outcome::Unavailable;
}

// Held while the PID in the file names a living process, this one included;
// Stale when it names a dead one, when the file is gone, or when it holds no
// PID (the remains of a writer that crashed).
PortLock::Outcome PortLock::ExistingLock(const std::string& lockFile)
{
    std::optional<long> pid = ReadPid(lockFile);
    if (!pid)
        return errno == ENOENT ? Outcome::Stale : Outcome::Held;
    if (*pid == 0)
        return Outcome::Stale;
    return kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH ? Outcome::Stale : Outcome::Held;
}

long PortLock::Owner(const std::string& devicePath) const
{
    for (const std::string& lockFile : LockFilePaths(devicePath)) {
        const long pid = ReadPid(lockFile).value_or(0);
        if (pid > 0 && ExistingLock(lockFile) == Outcome::Held)
            return pid;
    }
    return 0;
}

void PortLock::Release()
{
    if (ownFile_.empty())
        return;
    if (ReadPid(ownFile_) == getpid())
        unlink(ownFile_.c_str());
    ownFile_.clear();
}

}  // namespace tavrin
