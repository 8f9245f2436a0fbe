#include "FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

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

// Closes the file on every path out of a save.
struct FileDescriptor {
    int fd = -1;
    FileDescriptor() = default;
    explicit FileDescriptor(int opened) : fd(opened) { }
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Close();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~FileDescriptor() { Close(); }
    int Close()
    {
        const int result = fd < 0 ? 0 : close(fd);
        fd = -1;
        return result;
    }
};

// Where a save writes: a name in a folder that is held open, so that every
// step after the check acts on that folder whatever its path leads to by then.
struct SaveTarget {
    FileDescriptor folder;
    std::string name;
};

// Whether the kernel lets this user follow a link that lies in that folder:
// in a sticky folder that everyone may write (/tmp), only a link of this user
// or of the folder's owner (fs.protected_symlinks), so that nobody can plant
// a link there that leads another user's save elsewhere.
bool MayFollow(const struct stat& folder, const struct stat& link)
{
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Puts the names of path (those between slashes) in front of the names still to follow.
void PushNames(std::deque<std::string>& names, std::string_view path)
{
    std::deque<std::string> front;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            front.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (front.empty())
        front.emplace_back(".");  // "/" itself
    names.insert(names.begin(), front.begin(), front.end());
}

// The folder where a walk along path starts: "/" or the current folder.
FileDescriptor OpenStart(const std::string& path, std::string_view walked)
{
    FileDescriptor start(open(walked.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (start.fd < 0)
        throw FileError(path, errno);
    return start;
}

// Where a path leads, followed name by name from "/" or the current folder as
// the kernel follows it, with each folder held open and each link checked in
// the folder where it lies: the folder that holds the last name and that name,
// once the links at the end are followed too, whether it exists yet or not.
// A link that the kernel would refuse this user anywhere on the way is "access
// denied", a chain longer than the kernel follows "not a regular file".
// makeFolders: missing folders on the way are made.
SaveTarget FollowPath(const std::string& path, bool makeFolders)
{
    constexpr int kMaxLinks = 40;  // the kernel's own limit on one path
    std::deque<std::string> names;
    PushNames(names, path);
    SaveTarget at{OpenStart(path, path), {}};
    for (int links = 0;;) {
        at.name = std::move(names.front());
        names.pop_front();
        struct stat entry { };
        const bool exists = fstatat(at.folder.fd, at.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT)
            throw FileError(path, errno);
        if (exists && S_ISLNK(entry.st_mode)) {
            struct stat folder { };
            if (fstat(at.folder.fd, &folder) != 0 || !MayFollow(folder, entry))
                throw StorageError(path, FileCondition::AccessDenied);
            if (++links > kMaxLinks)
                throw StorageError(path, FileCondition::NotARegularFile);
            char link[PATH_MAX];
            const ssize_t n = readlinkat(at.folder.fd, at.name.c_str(), link, sizeof link);
            if (n <= 0 || static_cast<std::size_t>(n) == sizeof link)
                throw FileError(path, n < 0 ? errno : ENAMETOOLONG);
            const std::string_view target(link, static_cast<std::size_t>(n));
            if (target.starts_with('/'))
                at.folder = OpenStart(path, target);
            PushNames(names, target);
            continue;
        }
        if (names.empty())
            return at;
        if (!exists && makeFolders && mkdirat(at.folder.fd, at.name.c_str(), 0777) != 0 && errno != EEXIST)
            throw FileError(path, errno);
        // O_DIRECTORY refuses a link put in the folder's place since the look.
        FileDescriptor next(openat(at.folder.fd, at.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0)
            throw FileError(path, errno);
        at.folder = std::move(next);
    }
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

// Removes the temporary files beside the target left by saves that were
// killed: those of the target, and those of every name that sameKind accepts.
void RemoveAbandonedTempFiles(const SaveTarget& target, const std::function<bool(std::string_view)>& sameKind = nullptr)
{
    const std::string stem = TempStem(target.name);
    const int listed = openat(target.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view kin = TempFileTarget(entry->d_name);
        std::optional<pid_t> writer = sameKind && !kin.empty() && sameKind(kin)
            ? TempFileWriter(entry->d_name, TempStem(std::string(kin)))
            : TempFileWriter(entry->d_name, stem);
        if (writer && *writer != getpid() && kill(*writer, 0) != 0 && errno == ESRCH)
            unlinkat(target.folder.fd, entry->d_name, 0);
    }
    closedir(dir);
}

// Opens a new file beside the target under a name nobody else uses; -1 with errno set on failure.
int CreateTempFile(const SaveTarget& target, std::string& tempName)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = TempStem(target.name) + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = stem + std::to_string(counter++);
        int fd = openat(target.folder.fd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

// Writes the bytes into a new temporary file, flushes them to disk and closes
// it; false with errno set on failure.
bool FillTempFile(FileDescriptor& temp, const std::string& bytes)
{
    const bool written = WriteAll(temp.fd, bytes) && fsync(temp.fd) == 0;
    const int err = errno;
    if (temp.Close() != 0 && written)
        return false;
    errno = err;
    return written;
}

// Gives the written temporary file the name, unless the name is taken (EEXIST).
// A file system or kernel that cannot rename so takes a link instead and
// loses the temporary name.
bool NameNewFile(const SaveTarget& target, const std::string& tempName)
{
    if (renameat2(target.folder.fd, tempName.c_str(), target.folder.fd, target.name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if ((errno != EINVAL && errno != ENOSYS) ||
        linkat(target.folder.fd, tempName.c_str(), target.folder.fd, target.name.c_str(), 0) != 0)
        return false;
    unlinkat(target.folder.fd, tempName.c_str(), 0);
    return true;
}

bool IsDiskFull(int errnoValue) { return errnoValue == ENOSPC || errnoValue == EDQUOT || errnoValue == EFBIG; }

// The folder takes no new file, so no temporary file can be renamed over the
// old one: the new bytes are written over the old ones where they stand and
// the file cut to their length. The space they need is reserved first, so
// that a full disk leaves the file as it was (where the file system cannot
// reserve space, the write goes ahead all the same). What it held is lost
// only if the machine stops during this write.
void WriteInPlace(int fd, const std::string& path, const std::string& bytes)
{
    if (const int reserved = bytes.empty() ? 0 : posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        IsDiskFull(reserved))
        throw FileError(path, reserved);
    if (!WriteAll(fd, bytes) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)
        throw FileError(path, errno);
}

void SyncFolder(const SaveTarget& target)
{
    FileDescriptor folder(openat(target.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0)
        fsync(folder.fd);  // best effort: the rename itself has already succeeded
}

// The old file opened for writing, when there is one: a regular file that this
// user may write, and for root, who passes the permissions, one with a write
// bit. It is opened without following a link, so that a link put in its place
// since it was looked at is refused.
FileDescriptor OpenOldFile(const std::string& path, const SaveTarget& target, struct stat& old)
{
    if (fstatat(target.folder.fd, target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return FileDescriptor();
    if (!S_ISREG(old.st_mode))
        throw StorageError(path, FileCondition::NotARegularFile);
    FileDescriptor file(
        openat(target.folder.fd, target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        throw FileError(path, errno);
    if (fstat(file.fd, &old) != 0 || !S_ISREG(old.st_mode))
        throw StorageError(path, FileCondition::NotARegularFile);
    if ((old.st_mode & 0222) == 0)
        throw FileError(path, EACCES);
    return file;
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

StorageError LastSystemError(const std::string& path) { return FileError(path, errno); }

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
    const SaveTarget target = FollowPath(path, false);
    struct stat old { };
    FileDescriptor oldFile = OpenOldFile(path, target, old);
    const bool hasOld = oldFile.fd >= 0;

    RemoveAbandonedTempFiles(target);
    std::string tempName;
    FileDescriptor temp(CreateTempFile(target, tempName));
    if (temp.fd < 0) {
        const int err = errno;
        if (hasOld && (err == EACCES || err == EPERM))
            return WriteInPlace(oldFile.fd, path, bytes);
        // A folder that exists but takes no new file (/proc, say) refuses access.
        throw FileError(path, err == ENOENT ? EACCES : err);
    }
    if (hasOld) {
        fchmod(temp.fd, old.st_mode & 07777);
        // Only root can give the file back to another owner; for others this fails harmlessly.
        [[maybe_unused]] int ignored = fchown(temp.fd, old.st_uid, old.st_gid);
    }
    bool written = FillTempFile(temp, bytes);
    int err = errno;
    if (written && renameat(target.folder.fd, tempName.c_str(), target.folder.fd, target.name.c_str()) != 0) {
        written = false;
        err = errno;
    }
    if (!written) {
        unlinkat(target.folder.fd, tempName.c_str(), 0);
        throw FileError(path, err);
    }
    SyncFolder(target);
}

void MakeFolders(const std::string& path)
{
    try {
        const SaveTarget last = FollowPath(path, true);
        mkdirat(last.folder.fd, last.name.c_str(), 0777);
    } catch (const StorageError&) {
    }
}

bool CreateNewFile(
    const std::string& path, const std::string& bytes, const std::function<bool(std::string_view name)>& sameKind)
{
    if (path.empty() || path.back() == '/')
        throw StorageError(path, FileCondition::InvalidFileName);
    const SaveTarget target = FollowPath(path, false);
    RemoveAbandonedTempFiles(target, sameKind);
    std::string tempName;
    FileDescriptor temp(CreateTempFile(target, tempName));
    if (temp.fd < 0)
        throw FileError(path, errno == ENOENT ? EACCES : errno);
    if (FillTempFile(temp, bytes) && NameNewFile(target, tempName)) {
        SyncFolder(target);
        return true;
    }
    const int err = errno;
    unlinkat(target.folder.fd, tempName.c_str(), 0);
    if (err == EEXIST)
        return false;
    throw FileError(path, err);
}

}  // namespace tavrin
