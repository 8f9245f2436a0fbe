/*
 * Converts ANSI code page bytes into a wide-character path with two Windows calls.
 */
#include "SystemEncoding.h"

#include <windows.h>

namespace tavrin::test {

std::filesystem::path FromSystemEightBit(const std::string& bytes)
{
    const int size = static_cast<int>(bytes.size());
    // The first call gets no buffer and only counts the wide characters needed.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace tavrin::test
