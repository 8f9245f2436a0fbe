/*
 * Converts text between UTF-8, Unicode code points and UTF-16 held as bytes in either byte order,
 * and checks whether text is well-formed UTF-8 or plain ASCII. NextUtf8 does all the UTF-8
 * decoding: IsUtf8 calls it after each run of ASCII that AsciiRunEnd skips, and Utf8ToUtf16 calls
 * it for each character. AppendUtf8 encodes each code point that Utf16ToUtf8 joins from its units.
 * AppendUtf16 writes each unit that Utf8ToUtf16 splits off. No state is shared between calls.
 */
#include "Unicode.h"

#include <cstdint>
#include <cstring>

namespace tavrin {
namespace {

// Utf8ToUtf16 writes this in place of each byte that starts no well-formed sequence.
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes one unit as two bytes, most significant first for BigEndian. For example, 0x041F becomes
// 04 1F in big-endian order and 1F 04 in little-endian order.
void AppendUtf16(std::string& out, char16_t unit, ByteOrder order)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    const bool bigEndian = order == ByteOrder::BigEndian;
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// Where the run of ASCII bytes from `at` on ends; eight bytes are looked at
// together, as most of a settings file is ASCII.
std::size_t AsciiRunEnd(std::string_view text, std::size_t at)
{
    // A block with none of these bits set holds only ASCII. A block with one set makes the loop
    // stop, and the byte loop below then finds the exact byte, as it also does for a tail shorter
    // than eight bytes.
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    for (uint64_t eight = 0; text.size() - at >= sizeof eight; at += sizeof eight) {
        // memcpy reads the eight bytes at any alignment.
        std::memcpy(&eight, text.data() + at, sizeof eight);
        if ((eight & kHighBits) != 0)
            break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    // The thresholds pick 1 to 4 bytes by the bits needed. For example, U+00E9 is below 0x800, so
    // it becomes C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
    // gives 3 and 11110xxx gives 4. Anything else, including a continuation byte, gives 0. For
    // example, 0xE2 >> 4 is 0xE, so the length is 3.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return std::nullopt;
    // The mask keeps the lead byte's payload bits: 0x7F >> 2 is 0x1F (5 bits) for length 2, and
    // 0x7F >> 3 is 0x0F (4 bits) for length 3.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Each entry is the smallest code point that needs that length, so overlong forms fail. For
    // example, C0 80 decodes to 0, which is below 0x80.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || IsSurrogate(c))
        return std::nullopt;
    at += static_cast<std::size_t>(length);
    return c;
}

bool IsUtf8(std::string_view text)
{
    // Each pass skips ASCII and then decodes one sequence, which advances at. The loop test keeps
    // the precondition at < text.size().
    for (std::size_t at = AsciiRunEnd(text, 0); at < text.size(); at = AsciiRunEnd(text, at))
        if (!NextUtf8(text, at))
            return false;
    return true;
}

bool IsAscii(std::string_view text) { return AsciiRunEnd(text, 0) == text.size(); }

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, ByteOrder order)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char16_t>(order == ByteOrder::BigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (IsLowSurrogate(c))
            return std::nullopt;
        if (IsHighSurrogate(c)) {
            if (i + 1 == units || !IsLowSurrogate(unit(i + 1)))
                return std::nullopt;
            // This joins the two units into one code point. For example, D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600, and the increment makes the loop skip the low unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, ByteOrder order)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> next = NextUtf8(utf8, at);
        // NextUtf8 leaves at unchanged on failure, so stepping one byte ensures progress. For
        // example, a truncated E2 82 yields two U+FFFD, one per byte.
        if (!next)
            ++at;  // past the byte that starts no character
        const char32_t c = next.value_or(kReplacement);
        // This splits a code point beyond the 16-bit range into a surrogate pair. For example,
        // 0x1F600 gives 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (c >= 0x10000) {
            AppendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), order);
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), order);
        } else {
            AppendUtf16(out, static_cast<char16_t>(c), order);
        }
    }
    return out;
}

}  // namespace tavrin
