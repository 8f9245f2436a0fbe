#pragma once
// An INI text held line by line, read and changed key by key the way the
// Windows profile functions do it: section and key names match regardless of
// ASCII letter case, whitespace around names and values does not count, and
// every line that is not changed keeps its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class IniFile {
public:
    // Any bytes parse; lines that are neither a section nor a key are kept as they are.
    explicit IniFile(std::string_view text = {});

    // The value of the first such key in the first such section, trimmed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Replaces the value where Value() finds the key; otherwise adds the key
    // after the last key of its section, or the section at the end of the text.
    // A line feed in the value would end the line early, so it is written as a space.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, in the file's own line endings (CR LF for a new file).
    std::string Text() const;

private:
    struct Line {
        Line(std::string text, std::string end);
        std::string text;  // without its line ending
        std::string end;  // "\r\n", "\n", or "" for a last line without one
        std::optional<std::string> section;  // the name of a "[section]" line
        std::optional<std::string> key;  // the name of a "key=value" line
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    void InsertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
};

// An integer as the profile functions read it: decimal with an optional sign,
// or hexadecimal after "0x", "0X" or "$"; empty for any other form or a value
// outside the 32-bit signed range.
std::optional<int32_t> ParseIniInteger(std::string_view text);

}  // namespace tavrin
