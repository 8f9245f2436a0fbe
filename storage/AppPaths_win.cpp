#include "AppPaths.h"

#include <windows.h>

#include "FileIo.h"
#include "WideText_win.h"

namespace tavrin {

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

}  // namespace tavrin
