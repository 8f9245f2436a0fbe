#include "FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

struct ErrnoCondition {
    int errnoValue;
    FileCondition condition;
};

// The conditions a technician can act on; anything else keeps the system's text.
constexpr ErrnoCondition kConditions[] = {
    {EACCES, FileCondition::AccessDenied},
    {EPERM, FileCondition::AccessDenied},
    {EROFS, FileCondition::AccessDenied},
    {ETXTBSY, FileCondition::AccessDenied},
    {ENOSPC, FileCondition::DiskFull},
    {EDQUOT, FileCondition::DiskFull},
    {EFBIG, FileCondition::DiskFull},
    {ENOTDIR, FileCondition::PathNotFound},
    {EISDIR, FileCondition::InvalidFileName},
    {ENAMETOOLONG, FileCondition::InvalidFileName},
    {EINVAL, FileCondition::InvalidFileName},
};

std::string ParentDir(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A symbolic link is replaced through its target, so the link itself survives.
std::string FileBehindLinks(const std::string& path)
{
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Opens a new file beside path under a name nobody else uses; -1 with errno set on failure.
int CreateTempFile(const std::string& path, std::string& tempPath)
{
    std::string stem = ParentDir(path) + "/." + BaseName(path).substr(0, 200) + ".tmp";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(random() % 1000000);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);  // best effort: the rename itself has already succeeded
    close(fd);
}

}  // namespace

StorageError FileError(const std::string& path, int errnoValue)
{
    if (path.empty())
        return StorageError(path, FileCondition::InvalidFileName);
    if (errnoValue == ENOENT)
        return StorageError(
            path, IsDirectory(ParentDir(path)) ? FileCondition::FileNotFound : FileCondition::PathNotFound);
    for (const ErrnoCondition& c : kConditions)
        if (c.errnoValue == errnoValue)
            return StorageError(path, c.condition);
    return StorageError(path, FileCondition::Other, std::strerror(errnoValue));
}

std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking, so that a pipe or a device under the name cannot hang the program.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        throw FileError(path, errno);
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw StorageError(path, FileCondition::InvalidFileName);
    }
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            throw FileError(path, err);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

void ReplaceFile(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path.back() == '/')
        throw StorageError(path, FileCondition::InvalidFileName);
    const std::string target = FileBehindLinks(path);
    struct stat old { };
    const bool hasOld = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string tempPath;
    int fd = CreateTempFile(target, tempPath);
    if (fd < 0)
        throw FileError(path, errno);
    if (hasOld) {
        fchmod(fd, old.st_mode & 07777);
        // Only root can give the file back to another owner; for others this fails harmlessly.
        [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (written && rename(tempPath.c_str(), target.c_str()) != 0) {
        written = false;
        err = errno;
    }
    if (!written) {
        unlink(tempPath.c_str());
        throw FileError(path, err);
    }
    SyncFolder(ParentDir(target));
}

}  // namespace tavrin
