#pragma once
// The encodings a settings file may come in. Windows writes settings.ini in
// Windows-1251; an editor may have saved it in UTF-8, with or without a
// byte-order mark, or in UTF-16 with one, which the Windows profile functions
// read as well.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

enum class SettingsEncoding {
    Cp1251,  // no byte-order mark, and not UTF-8 with a character beyond ASCII
    Utf8,  // no byte-order mark: valid UTF-8 with a character beyond ASCII
    Utf8Bom,
    Utf16Le,  // with its byte-order mark
    Utf16Be,
};

struct SettingsText {
    SettingsEncoding encoding = SettingsEncoding::Cp1251;
    // Windows-1251 bytes for a Windows-1251 file, else UTF-8; no byte-order mark.
    std::string text;
};

// Which encoding the bytes are in, and their text; empty when a byte-order
// mark names an encoding that the rest of the bytes are not valid in.
std::optional<SettingsText> DecodeSettingsText(std::string_view bytes);

// The text back in its encoding, byte-order mark included. A Windows-1251
// text that would read back as UTF-8 comes in UTF-8, which reads back the same text.
std::string EncodeSettingsText(SettingsText text);

}  // namespace tavrin
