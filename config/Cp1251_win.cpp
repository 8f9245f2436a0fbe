#include "Cp1251.h"

#include <windows.h>

namespace tavrin {
namespace {

constexpr UINT kCodePage1251 = 1251;

}  // namespace

char16_t Cp1251Char(unsigned char byte)
{
    const char in = static_cast<char>(byte);
    wchar_t character = 0;
    MultiByteToWideChar(kCodePage1251, 0, &in, 1, &character, 1);
    return static_cast<char16_t>(character);
}

std::optional<unsigned char> Cp1251Byte(char32_t character)
{
    // The code page's characters all lie in the first plane, none a surrogate.
    if (character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF))
        return std::nullopt;
    const wchar_t in = static_cast<wchar_t>(character);
    char out = 0;
    BOOL unmapped = FALSE;
    // Only an exact mapping: no "best fit" of À to A.
    if (WideCharToMultiByte(kCodePage1251, WC_NO_BEST_FIT_CHARS, &in, 1, &out, 1, nullptr, &unmapped) != 1 || unmapped)
        return std::nullopt;
    return static_cast<unsigned char>(out);
}

}  // namespace tavrin
