#include "SettingsEncoding.h"

#include "Cp1251.h"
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

// A Windows-1251 text with Cyrillic letters is practically never valid UTF-8.
bool ReadsAsUtf8(std::string_view bytes)
{
    return !IsAscii(bytes) && IsUtf8(bytes);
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
    const SettingsEncoding encoding = ReadsAsUtf8(bytes) ? SettingsEncoding::Utf8 : SettingsEncoding::Cp1251;
    return SettingsText{encoding, std::string(bytes)};
}

std::string EncodeSettingsText(SettingsText text)
{
    if (text.encoding == SettingsEncoding::Utf8Bom)
        return std::string(kUtf8Bom) + text.text;
    for (const Utf16Form& form : kUtf16Forms)
        if (form.encoding == text.encoding)
            return std::string(form.bom) + Utf8ToUtf16(text.text, form.order);
    // A Windows-1251 text that is valid UTF-8 would be read back as UTF-8, with
    // other characters: it is written in UTF-8, which reads back the same text.
    if (text.encoding == SettingsEncoding::Cp1251 && ReadsAsUtf8(text.text))
        return Cp1251ToUtf8(text.text);
    return std::move(text.text);  // Windows-1251 or UTF-8 without a mark
}

}  // namespace tavrin
