#pragma once
// Windows-1251, the single-byte code page of every text that the record, the image
// and the settings file hold. One table, the same on every platform, serves the
// window and the terminal alike.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The character of a byte. 0x98 has none in the code page; as on Windows it stands
// for the control character U+0098, so that every byte survives a trip through an edit.
char16_t Cp1251Char(unsigned char byte);

// The byte of a character; empty when the code page has none.
std::optional<unsigned char> Cp1251Byte(char32_t character);

// UTF-8, every byte as its character (0x98 as U+0098), so that it converts back.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Empty when the text is not well-formed UTF-8 or holds a character without a byte.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

}  // namespace tavrin
