/*
 * Converts between Windows-1251 bytes and UTF-8 one character at a time, leaving the per-byte
 * mapping to Cp1251Char and Cp1251Byte. Decoding has no failure path, but encoding validates the
 * UTF-8 through NextCharacter and gives up on the whole text at the first character that fails.
 */
#include "Cp1251.h"

#include <cstdint>

namespace tavrin {
namespace {

// Its only caller passes values from Cp1251Char, which are char16_t, so three bytes are enough;
// U+0416 gives 0xD0 0x96.
void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at `at`, which then moves past it; empty on a malformed,
// overlong or truncated sequence, a surrogate or a value beyond U+10FFFF.
std::optional<char32_t> NextCharacter(const std::string& text, std::size_t& at)
{
    // The caller's loop keeps at below text.size(), so this read stays in bounds.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    int more;
    char32_t c;
    char32_t least;
    // 0xC0 and 0xC1 fall through to the else, because any two-byte sequence they start would be
    // overlong.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (; more > 0; --more) {
        if (at == text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, which is below least 0x800, so it is rejected as overlong.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    for (char byte : cp1251)
        AppendUtf8(Cp1251Char(static_cast<unsigned char>(byte)), out);
    return out;
}

std::optional<std::string> Utf8ToCp1251(const std::string& utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextCharacter(utf8, at);
        const std::optional<unsigned char> byte = c ? Cp1251Byte(*c) : std::nullopt;
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace tavrin
