#include "FileIo.h"

#include <windows.h>
// windows.h names the system's ReplaceFileW so; ours is meant here.
#undef ReplaceFile

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "AsciiCase.h"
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
    {ERROR_SHARING_VIOLATION, FileCondition::FileInUse},
    {ERROR_LOCK_VIOLATION, FileCondition::FileInUse},
    {ERROR_WRITE_PROTECT, FileCondition::AccessDenied},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, FileCondition::AccessDenied},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, FileCondition::AccessDenied},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, FileCondition::AccessDenied},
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

std::string BaseName(const std::string& path) { return path.substr(LastSeparator(path) + 1); }

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows takes these names, with any extension and in any case ("aux.bin",
// "COM1.txt", "conout$.bin"), for its devices in every folder: no file can have them.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

// COM and LPT with one of these after them name a port as well: the
// superscript digits count as 1, 2 and 3.
constexpr std::string_view kPortPrefixes[] = {"COM", "LPT"};
constexpr std::string_view kPortNumbers[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "¹", "²", "³"};

bool IsDeviceName(const std::string& path)
{
    std::string stem = BaseName(path);
    stem = stem.substr(0, stem.find('.'));
    stem.erase(stem.find_last_not_of(' ') + 1);
    for (std::string_view device : kDeviceNames)
        if (EqualIgnoringAsciiCase(stem, device))
            return true;
    for (std::string_view prefix : kPortPrefixes)
        if (StartsWithIgnoringAsciiCase(stem, prefix))
            for (std::string_view number : kPortNumbers)
                if (std::string_view(stem).substr(prefix.size()) == number)
                    return true;
    return false;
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
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) { }
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void reset(HANDLE handle)
    {
        Close();
        handle_ = handle;
    }
    bool Close()
    {
        const bool closed = !valid() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// The file that a save of path writes: where its links lead when it exists,
// so that every link survives the save; else path itself.
std::string SaveTarget(const std::string& path)
{
    const Handle file(CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(
            file.get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return path;
        if (n < final.size())
            return Narrow(final.substr(0, n));
        final.resize(n);
    }
}

// Temporary files are named ".NAME.tmp<process ID>-<n>" after the process
// that writes them, so that a later save can remove those whose writer died.
std::string TempStem(const std::string& target) { return "." + BaseName(target).substr(0, 200) + ".tmp"; }

// The process ID in a temporary file's name, or 0 when the name is not one of
// ours for this stem.
DWORD TempFileWriter(std::string_view name, std::string_view stem)
{
    if (!name.starts_with(stem))
        return 0;
    name.remove_prefix(stem.size());
    DWORD pid = 0;
    unsigned long counter = 0;
    const char* end = name.data() + name.size();
    const auto [dash, pidError] = std::from_chars(name.data(), end, pid);
    if (pidError != std::errc() || dash == end || *dash != '-')
        return 0;
    const auto [rest, counterError] = std::from_chars(dash + 1, end, counter);
    return counterError == std::errc() && rest == end ? pid : 0;
}

bool ProcessIsGone(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    const bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

// Removes the temporary files beside target left by saves that were killed:
// those of the target, and those of every name that sameKind accepts.
void RemoveAbandonedTempFiles(
    const std::string& target, const std::function<bool(std::string_view)>& sameKind = nullptr)
{
    const std::string folder = ParentDir(target);
    const std::string stem = TempStem(target);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Widen(folder + (sameKind ? ".*.tmp*" : stem + "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = Narrow(found.cFileName);
        const std::string_view kin = TempFileTarget(name);
        const DWORD writer = sameKind && !kin.empty() && sameKind(kin)
            ? TempFileWriter(name, TempStem(std::string(kin)))
            : TempFileWriter(name, stem);
        if (writer != 0 && writer != GetCurrentProcessId() && ProcessIsGone(writer))
            DeleteFileW(Widen(folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Creates a new hidden file beside target under a name nobody else uses; its path in tempPath.
HANDLE CreateTempFile(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = ParentDir(target) + TempStem(target) + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(counter++);
        HANDLE handle = CreateFileW(
            Widen(tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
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

// Writes the bytes into a new temporary file, flushes them to disk and closes
// it; false with the last error set on failure.
bool FillTempFile(Handle& temp, const std::string& bytes)
{
    const bool written = WriteAll(temp.get(), bytes) && FlushFileBuffers(temp.get());
    const DWORD error = GetLastError();
    if (!temp.Close() && written)
        return false;
    SetLastError(error);
    return written;
}

bool EndFileAt(HANDLE file, std::size_t size)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// The folder takes no new file, so no temporary file can take the old one's
// place: the new bytes are written over the old ones where they stand. The
// file first grows to the new length, so that a full disk refuses the save
// before any old byte is lost; what it held is lost only if the machine
// stops during this write.
void WriteInPlace(HANDLE file, const std::string& path, const std::string& bytes)
{
    LARGE_INTEGER oldSize{};
    const bool reserved = GetFileSizeEx(file, &oldSize) &&
        (static_cast<std::size_t>(oldSize.QuadPart) >= bytes.size() || EndFileAt(file, bytes.size()));
    if (!reserved || !SetFilePointerEx(file, {}, nullptr, FILE_BEGIN) || !WriteAll(file, bytes) ||
        !EndFileAt(file, bytes.size()) || !FlushFileBuffers(file))
        throw Win32Error(path, GetLastError());
}

// The written temporary file takes the old file's place in one step. The
// system's ReplaceFileW gives it the old file's attributes and permissions; a
// new file loses the temporary file's hidden attribute.
bool TakeThePlace(const std::wstring& temp, const std::wstring& target, bool hasOld)
{
    if (hasOld)
        return ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    return SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL) &&
        MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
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

StorageError LastSystemError(const std::string& path) { return Win32Error(path, GetLastError()); }

std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes)
{
    if (path.empty())
        throw StorageError(path, FileCondition::InvalidFileName);
    if (IsDeviceName(path))
        throw StorageError(path, FileCondition::NotARegularFile);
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
    if (IsDeviceName(path))
        throw StorageError(path, FileCondition::NotARegularFile);
    const std::string target = SaveTarget(path);
    const std::wstring wideTarget = Widen(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const bool hasOld = attributes != INVALID_FILE_ATTRIBUTES;
    if (hasOld && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw StorageError(path, FileCondition::NotARegularFile);
    // A read-only file stays as it is, for an administrator too.
    if (hasOld && (attributes & FILE_ATTRIBUTE_READONLY))
        throw StorageError(path, FileCondition::AccessDenied);

    // The old file must be one that may be written, as for a write in place.
    Handle oldFile;
    if (hasOld) {
        oldFile.reset(CreateFileW(wideTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!oldFile.valid())
            throw Win32Error(path, GetLastError());
        if (GetFileType(oldFile.get()) != FILE_TYPE_DISK)
            throw StorageError(path, FileCondition::NotARegularFile);
    }

    RemoveAbandonedTempFiles(target);
    std::string tempPath;
    Handle temp(CreateTempFile(target, tempPath));
    if (!temp.valid()) {
        const DWORD error = GetLastError();
        if (hasOld && error == ERROR_ACCESS_DENIED)
            return WriteInPlace(oldFile.get(), path, bytes);
        throw Win32Error(path, error);
    }
    oldFile.Close();
    bool written = FillTempFile(temp, bytes);
    DWORD error = GetLastError();
    const std::wstring wideTemp = Widen(tempPath);
    if (written && !TakeThePlace(wideTemp, wideTarget, hasOld)) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        DeleteFileW(wideTemp.c_str());
        throw Win32Error(path, error);
    }
}

void MakeFolders(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(Widen(path)), ignored);
}

bool CreateNewFile(
    const std::string& path, const std::string& bytes, const std::function<bool(std::string_view name)>& sameKind)
{
    if (path.empty() || LastSeparator(path) == path.size() - 1)
        throw StorageError(path, FileCondition::InvalidFileName);
    if (IsDeviceName(path))
        throw StorageError(path, FileCondition::NotARegularFile);
    RemoveAbandonedTempFiles(path, sameKind);
    std::string tempPath;
    Handle temp(CreateTempFile(path, tempPath));
    if (!temp.valid())
        throw Win32Error(path, GetLastError());
    const std::wstring wideTemp = Widen(tempPath);
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (FillTempFile(temp, bytes) && TakeThePlace(wideTemp, Widen(path), false))
        return true;
    const DWORD error = GetLastError();
    DeleteFileW(wideTemp.c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    throw Win32Error(path, error);
}

}  // namespace tavrin
