#pragma once
// UTF-8, the program's own encoding of Unicode text, and UTF-16 as bytes in
// either order, as a settings file that an editor saved in UTF-16 holds it.
// Well-formed means as Unicode defines it: no overlong form, no surrogate
// code point in UTF-8, no surrogate without its pair in UTF-16, nothing
// beyond U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

enum class ByteOrder { LittleEndian, BigEndian };

// Appends the UTF-8 form of a character (a code point up to U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t character);

// The character whose UTF-8 form starts at text[at], moving at past it; empty,
// with at where it was, when no well-formed sequence starts there (at < text.size()).
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at);

// True when the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// True when every byte of the text is below 0x80.
bool IsAscii(std::string_view text);

// The UTF-8 text of UTF-16 bytes in the given order, without a byte-order mark;
// empty for an odd number of bytes or a surrogate without its pair.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, ByteOrder order);

// The UTF-16 bytes of a UTF-8 text in the given order, without a byte-order
// mark. Meant for well-formed text: a byte that starts no well-formed
// sequence becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view utf8, ByteOrder order);

}  // namespace tavrin
