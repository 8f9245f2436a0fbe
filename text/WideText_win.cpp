/*
 * Converts between UTF-8 std::string and UTF-16 std::wstring with the Windows conversion calls,
 * and turns system error codes into UTF-8 text. Each conversion calls the system twice: first with
 * no buffer to learn the length, then to fill a string of exactly that length.
 */
#include "WideText_win.h"

#include <windows.h>

namespace tavrin {

std::wstring Widen(const std::string& utf8)
{
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    const int size = static_cast<int>(wide.size());
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string SystemErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a system text, the message falls back to the number, as in "error 1234".
    std::wstring wide = n ? std::wstring(text, n) : L"error " + std::to_wstring(error);
    LocalFree(text);
    // This trims trailing spaces, dots and line breaks. For example, "Access is denied. " becomes
    // "Access is denied".
    wide.erase(wide.find_last_not_of(L" .\r\n") + 1);
    return Narrow(wide);
}

}  // namespace tavrin
