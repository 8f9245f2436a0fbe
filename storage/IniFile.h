#pragma once
// An INI text held line by line, read and changed key by key the way the
// Windows profile functions do it: section and key names match regardless of
// ASCII letter case, whitespace around names and values does not count, and
// every line that is not changed keeps its bytes. A line ends at CR LF, LF or
// a lone CR. Each line costs a few dozen bytes whatever it holds, so that a
// file of a million empty lines stays small in memory.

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

    // Whether the text has a section of that name.
    bool HasSection(std::string_view section) const { return FindSection(section).has_value(); }

    // The value of the first such key in the first such section, trimmed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Replaces the value where Value() finds the key; otherwise adds the key
    // after the last key of its section, or the section at the end of the text.
    // A line end (CR or LF) in the value would end the line early, so it is
    // written as a space.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, in the file's own line endings (CR LF for a new file).
    std::string Text() const;

private:
    enum class Kind : uint8_t { Other, Section, Key };
    // A line as places in text_: its text, and the name of its section or key.
    struct Line {
        uint32_t start = 0;
        uint32_t length = 0;
        uint32_t nameStart = 0;
        uint32_t nameLength = 0;
        uint8_t endLength = 0;  // of the line end that follows it in text_ (0 for the last line)
        Kind kind = Kind::Other;
    };

    std::string_view TextOf(const Line& line) const { return {text_.data() + line.start, line.length}; }
    std::string_view NameOf(const Line& line) const { return {text_.data() + line.nameStart, line.nameLength}; }
    std::string_view EndOf(const Line& line) const { return {text_.data() + line.start + line.length, line.endLength}; }
    // A line whose text is appended to text_, followed by the file's line end.
    Line NewLine(std::string_view text);
    void SetName(Line& line) const;
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    void InsertLine(std::size_t at, std::string_view text);

    std::string text_;  // the file's text, then the text of every line set or added since
    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
};

// An integer as the profile functions read it: decimal with an optional sign,
// or hexadecimal after "0x", "0X" or "$"; empty for any other form or a value
// outside the 32-bit signed range.
std::optional<int32_t> ParseIniInteger(std::string_view text);

}  // namespace tavrin
