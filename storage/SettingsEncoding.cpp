#include "SettingsEncoding.h"

#include "Unicode.h"

namespace tavrin {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The UTF-16 encodings, each known by its byte-order mark.
struct Utf16Form {
    SettingsEncoding encoding;
    std::string_view bom;
    ByteOrder order;
};
constexpr Utf16Form kUtf16Forms[] = {
    {SettingsEncoding::Utf16Le, "\xFF\xFE", ByteOrder::LittleEndian},
    {SettingsEncoding::Utf16Be, "\xFE\xFF", ByteOrder::BigEndian},
};

bool HasNonAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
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
    for (const Utf16Form& form : kUtf16Forms) {
        if (!bytes.starts_with(form.bom))
            continue;
        std::optional<std::string> text = Utf16ToUtf8(bytes.substr(form.bom.size()), form.order);
        if (!text)
            return std::nullopt;
        return SettingsText{form.encoding, std::move(*text)};
    }
    // A Windows-1251 text with Cyrillic letters is practically never valid UTF-8.
    const bool utf8 = HasNonAscii(bytes) && IsUtf8(bytes);
    return SettingsText{utf8 ? SettingsEncoding::Utf8 : SettingsEncoding::Cp1251, std::string(bytes)};
}

std::string EncodeSettingsText(const SettingsText& text)
{
    if (text.encoding == SettingsEncoding::Utf8Bom)
        return std::string(kUtf8Bom) + text.text;
    for (const Utf16Form& form : kUtf16Forms)
        if (form.encoding == text.encoding)
            return std::string(form.bom) + Utf8ToUtf16(text.text, form.order);
    return text.text;  // Windows-1251 or UTF-8 without a mark
}

}  // namespace tavrin
