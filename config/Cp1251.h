#pragma once
// Conversion between the Windows-1251 bytes that the record, the image and the
// settings file hold and the UTF-8 that terminals and this source code use.

#include <optional>
#include <string>

namespace tavrin {

// Every Windows-1251 byte has a character, except 0x98, which becomes U+FFFD.
std::string Cp1251ToUtf8(const std::string& cp1251);

// Empty when the text holds a character that Windows-1251 has no byte for,
// or is not valid UTF-8.
std::optional<std::string> Utf8ToCp1251(const std::string& utf8);

}  // namespace tavrin
