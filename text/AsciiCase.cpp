#include "AsciiCase.h"

namespace tavrin {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualIgnoringAsciiCase(text.substr(0, start.size()), start);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && EqualIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

std::size_t HashIgnoringAsciiCase(std::string_view text)
{
    // Setting bit 5 makes 'A' and 'a' one byte (and a few other pairs, which
    // only costs a comparison): cheaper than lowering each letter.
    std::size_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : text)
        hash = (hash ^ (static_cast<unsigned char>(c) | 0x20u)) * 1099511628211u;
    return hash;
}

}  // namespace tavrin
