#include "FileIo.h"

#include <windows.h>
// windows.h names the system's ReplaceFileW so; ours is meant here.
#undef ReplaceFile

#include <cerrno>
#include <cstring>
#include <random>

#include "WideText_win.h"

namespace tavrin {
namespace {

struct Condition {
    DWORD error;
    FileCondition condition;
};

// The conditions a technician can act on; anything else keeps the system's text.
constexpr Condition kConditions[] = {
    {ERROR_FILE_NOT_FOUND, FileCondition::FileNotFound},
    {ERROR_PATH_NOT_FOUND, FileCondition::PathNotFound},
    {ERROR_ACCESS_DENIED, FileCondition::AccessDenied},
    {ERROR_SHARING_VIOLATION, FileCondition::AccessDenied},
    {ERROR_LOCK_VIOLATION, FileCondition::AccessDenied},
    {ERROR_WRITE_PROTECT, FileCondition::AccessDenied},
    {ERROR_DISK_FULL, FileCondition::DiskFull},
    {ERROR_HANDLE_DISK_FULL, FileCondition::DiskFull},
    {ERROR_INVALID_NAME, FileCondition::InvalidFileName},
    {ERROR_BAD_PATHNAME, FileCondition::InvalidFileName},
    {ERROR_FILENAME_EXCED_RANGE, FileCondition::InvalidFileName},
    {ERROR_DIRECTORY, FileCondition::InvalidFileName},
};

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string ParentDir(const std::string& path)
{
    std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? "." : path.substr(0, separator + 1);
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

StorageError Win32Error(const std::string& path, DWORD error)
{
    // Creating a file whose name is a folder is refused as access denied.
    if (error == ERROR_ACCESS_DENIED && IsDirectory(path))
        return StorageError(path, FileCondition::NotARegularFile);
    for (const Condition& c : kConditions)
        if (c.error == error)
            return StorageError(path, c.condition);
    return StorageError(path, FileCondition::Other, SystemErrorText(error));
}

// Closes the handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) { }
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        const bool closed = !valid() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// Creates a new file beside path under a name nobody else uses; its path in tempPath.
HANDLE CreateTempFile(const std::string& path, std::string& tempPath)
{
    const std::string stem = ParentDir(path) + "." + path.substr(LastSeparator(path) + 1).substr(0, 200) + ".tmp";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(random() % 1000000);
        HANDLE handle =
            CreateFileW(Widen(tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

StorageError FileError(const std::string& path, int errnoValue)
{
    if (path.empty())
        return StorageError(path, FileCondition::InvalidFileName);
    if (errnoValue == ENOENT)
        return StorageError(
            path, IsDirectory(ParentDir(path)) ? FileCondition::FileNotFound : FileCondition::PathNotFound);
    if (errnoValue == EACCES)
        return StorageError(path, FileCondition::AccessDenied);
    if (errnoValue == ENOSPC)
        return StorageError(path, FileCondition::DiskFull);
    return StorageError(path, FileCondition::Other, std::strerror(errnoValue));
}

std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes)
{
    if (path.empty())
        throw StorageError(path, FileCondition::InvalidFileName);
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        throw Win32Error(path, error);
    }
    // Only a file on disk: a device or a pipe under the name could hold the program up.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw StorageError(path, FileCondition::NotARegularFile);
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - bytes.size()));
        if (!ReadFile(file.get(), buffer, want, &got, nullptr))
            throw Win32Error(path, GetLastError());
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

void ReplaceFile(const std::string& path, const std::string& bytes)
{
    if (path.empty() || LastSeparator(path) == path.size() - 1)
        throw StorageError(path, FileCondition::InvalidFileName);

    std::string tempPath;
    Handle temp(CreateTempFile(path, tempPath));
    if (!temp.valid())
        throw Win32Error(path, GetLastError());
    bool written = WriteAll(temp.get(), bytes) && FlushFileBuffers(temp.get());
    DWORD error = GetLastError();
    if (!temp.Close() && written) {
        written = false;
        error = GetLastError();
    }
    // The new content takes the old file's place in one step, and is on disk when the call returns.
    if (written &&
        !MoveFileExW(
            Widen(tempPath).c_str(), Widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        DeleteFileW(Widen(tempPath).c_str());
        throw Win32Error(path, error);
    }
}

}  // namespace tavrin
