#pragma once
// Names compared regardless of letter case as Windows compares settings keys,
// file extensions and device names: 'A' to 'Z' match 'a' to 'z', and every
// other byte only itself, whatever the locale.

#include <cstddef>
#include <string_view>

namespace tavrin {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start);

// "settings.INI" ends with ".ini".
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end);

// A hash that is the same for names that EqualIgnoringAsciiCase finds equal.
std::size_t HashIgnoringAsciiCase(std::string_view text);

}  // namespace tavrin
