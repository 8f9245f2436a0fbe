#include "SettingsEncoding.h"


namespace tavrin {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

void AppendUtf8(std::string& out, char32_t c)
{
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

// The character that starts at text[at], moving at past it; empty for a
// sequence that is not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    at += static_cast<std::size_t>(length);
    return c;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
        if (!NextUtf8(text, at))
            return false;
    return true;
}

bool HasNonAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF)
            return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == units || unit(i + 1) < 0xDC00 || unit(i + 1) > 0xDFFF)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        }
        AppendUtf8(out, c);
    }
    return out;
}

void AppendUtf16(std::string& out, char16_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // The text is UTF-8 that was checked when read, or that this program made.
        const std::size_t start = at;
        const std::optional<char32_t> next = NextUtf8(text, at);
        if (!next)
            at = start + 1;
        const char32_t c = next.value_or(U'\uFFFD');
        if (c >= 0x10000) {
            AppendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else {
            AppendUtf16(out, static_cast<char16_t>(c), bigEndian);
        }
    }
    return out;
}

}  // namespace

std::optional<SettingsText> DecodeSettingsText(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        if (!IsUtf8(bytes))
            return std::nullopt;
        return SettingsText{SettingsEncoding::Utf8Bom, std::string(bytes)};
    }
    for (const bool bigEndian : {false, true}) {
        const std::string_view bom = bigEndian ? kUtf16BeBom : kUtf16LeBom;
        if (!bytes.starts_with(bom))
            continue;
        std::optional<std::string> text = Utf16ToUtf8(bytes.substr(bom.size()), bigEndian);
        if (!text)
            return std::nullopt;
        return SettingsText{bigEndian ? SettingsEncoding::Utf16Be : SettingsEncoding::Utf16Le, std::move(*text)};
    }
    // A Windows-1251 text with Cyrillic letters is practically never valid UTF-8.
    const bool utf8 = HasNonAscii(bytes) && IsUtf8(bytes);
    return SettingsText{utf8 ? SettingsEncoding::Utf8 : SettingsEncoding::Cp1251, std::string(bytes)};
}

std::string EncodeSettingsText(const SettingsText& text)
{
    switch (text.encoding) {
    case SettingsEncoding::Cp1251:
    case SettingsEncoding::Utf8:
        return text.text;
    case SettingsEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + text.text;
    case SettingsEncoding::Utf16Le:
        return std::string(kUtf16LeBom) + Utf8ToUtf16(text.text, false);
    case SettingsEncoding::Utf16Be:
        return std::string(kUtf16BeBom) + Utf8ToUtf16(text.text, true);
    }
    return text.text;
}


}  // namespace tavrin
