#include "AppPaths.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "FileIo.h"
#include "WideText_win.h"

namespace tavrin {

namespace {

// Whether this user may make files in the folder. Windows answers only by
// trying: Program Files refuses a user who is not elevated, and a 64-bit
// program gets no virtualised copy of it.
bool MayMakeFilesIn(const std::string& dir)
{
    const std::wstring probe = Widen(dir) + L"\\.tavrin-write-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The user's roaming application data folder (%APPDATA%), or "" when Windows names none.
std::wstring RoamingAppData()
{
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

const char kPathSeparator = '\\';

std::string ExecutableDir()
{
    // The buffer grows until the whole path fits; a long path may exceed MAX_PATH.
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0)
            throw StorageError("GetModuleFileNameW", FileCondition::ProgramPathUnknown);
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    return Narrow(exe.substr(0, exe.find_last_of(L"\\/")));
}

std::string ConfigDir()
{
    const std::string executableDir = ExecutableDir();
    if (MayMakeFilesIn(executableDir))
        return executableDir;
    const std::wstring appData = RoamingAppData();
    if (appData.empty())
        return executableDir;
    const std::filesystem::path dir = std::filesystem::path(appData) / L"Tavrin";
    // A folder that cannot be made shows up as the settings file's own write error.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return Narrow(dir.wstring());
}

}  // namespace tavrin
