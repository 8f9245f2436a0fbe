#include "FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>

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
    {EISDIR, FileCondition::NotARegularFile},
    {ELOOP, FileCondition::NotARegularFile},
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

// The file that a save of path writes: path itself, or where its chain of
// symbolic links ends, whether that exists yet or not, so that every link
// survives the save. Throws "not a regular file" for a chain that loops.
std::string SaveTarget(const std::string& path)
{
    constexpr int kMaxLinks = 40;  // the kernel's own limit on one path
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info { };
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char link[PATH_MAX];
        ssize_t n = readlink(current.c_str(), link, sizeof link);
        if (n < 0 || static_cast<std::size_t>(n) == sizeof link)
            return current;
        std::string next(link, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : ParentDir(current) + "/" + next;
    }
    throw StorageError(path, FileCondition::NotARegularFile);
}

// Temporary files are named ".NAME.tmp<pid>-<n>" after the process that
// writes them, so that a later save can remove those whose writer died.
std::string TempStem(const std::string& target) { return "." + BaseName(target).substr(0, 200) + ".tmp"; }

// The PID in a temporary file's name, or nothing when the name is not one of
// ours for this stem.
std::optional<pid_t> TempFileWriter(std::string_view name, std::string_view stem)
{
    if (!name.starts_with(stem))
        return std::nullopt;
    name.remove_prefix(stem.size());
    pid_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0)
        return std::nullopt;
    const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
    const bool counted =
        rest.size() > 1 && rest.front() == '-' && rest.find_first_not_of("0123456789", 1) == std::string_view::npos;
    if (!rest.empty() && !counted)
        return std::nullopt;
    return pid;
}

// Removes the temporary files beside target left by saves that were killed.
void RemoveAbandonedTempFiles(const std::string& target)
{
    const std::string folder = ParentDir(target);
    const std::string stem = TempStem(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        std::optional<pid_t> writer = TempFileWriter(entry->d_name, stem);
        if (writer && *writer != getpid() && kill(*writer, 0) != 0 && errno == ESRCH)
            unlink((folder + "/" + entry->d_name).c_str());
    }
    closedir(dir);
}

// Opens a new file beside path under a name nobody else uses; -1 with errno set on failure.
int CreateTempFile(const std::string& path, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = ParentDir(path) + "/" + TempStem(path) + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(counter++);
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

// Closes the file on every path out of a save.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() { Close(); }
    int Close()
    {
        const int result = fd < 0 ? 0 : close(fd);
        fd = -1;
        return result;
    }
};

// The folder takes no new file, so no temporary file can be renamed over the
// old one: the new bytes are written over the old ones where they stand and
// the file cut to their length. What it held is lost only if the machine
// stops during this write.
void WriteInPlace(int fd, const std::string& path, const std::string& bytes)
{
    if (!WriteAll(fd, bytes) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)
        throw FileError(path, errno);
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
        throw StorageError(path, FileCondition::NotARegularFile);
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
    const std::string target = SaveTarget(path);
    struct stat old { };
    const bool hasOld = stat(target.c_str(), &old) == 0;
    if (hasOld && !S_ISREG(old.st_mode))
        throw StorageError(path, FileCondition::NotARegularFile);

    // The old file must be one that may be written, as for a write in place:
    // its permissions, and for root, who passes them, the file's write bits.
    FileDescriptor oldFile;
    if (hasOld) {
        oldFile.fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (oldFile.fd < 0)
            throw FileError(path, errno);
        if ((old.st_mode & 0222) == 0)
            throw FileError(path, EACCES);
    }

    RemoveAbandonedTempFiles(target);
    std::string tempPath;
    FileDescriptor temp;
    temp.fd = CreateTempFile(target, tempPath);
    if (temp.fd < 0) {
        const int err = errno;
        if (hasOld && (err == EACCES || err == EPERM))
            return WriteInPlace(oldFile.fd, path, bytes);
        // A folder that exists but takes no new file (/proc, say) refuses access.
        throw FileError(path, err == ENOENT && IsDirectory(ParentDir(target)) ? EACCES : err);
    }
    if (hasOld) {
        fchmod(temp.fd, old.st_mode & 07777);
        // Only root can give the file back to another owner; for others this fails harmlessly.
        [[maybe_unused]] int ignored = fchown(temp.fd, old.st_uid, old.st_gid);
    }
    bool written = WriteAll(temp.fd, bytes) && fsync(temp.fd) == 0;
    int err = errno;
    if (temp.Close() != 0 && written) {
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
