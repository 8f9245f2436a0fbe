#pragma once
// An INI text held line by line, read and changed key by key the way the
// Windows profile functions do it: section and key names match regardless of
// ASCII letter case, whitespace around names and values does not count, and
// every line that is not changed keeps its bytes. A line ends at CR LF, LF or
// a lone CR. Each line costs a few dozen bytes whatever it holds, so that a
// file of a million empty lines stays small in memory. Sections and keys are
// found through an index of their names (an entry for each section name and
// for each key name in it), so that reading or setting a key costs the same
// in a long file as in a short one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrin {

class IniFile {
public:
    // Any bytes parse; lines that are neither a section nor a key are kept as they are.
    explicit IniFile(std::string_view text = {});

    // Whether the text has a section of that name.
    bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

    // The value of the first such key in the first such section, trimmed, and
    // without the quotes when it stands between a pair of them ("..." or '...').
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Replaces the value where Value() finds the key; otherwise adds the key
    // after the last key of its section, or the section at the end of the text.
    // The value is written as IniValueText() gives it.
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
    void InsertLine(std::size_t at, std::string_view text);

    // Names as the index compares them: regardless of ASCII letter case, and
    // found by a string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct SameName {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    template <class T> using NameMap = std::unordered_map<std::string, T, NameHash, SameName>;

    // The first section of a name and the first key of each name in it.
    struct Section {
        std::size_t header = 0;  // its line
        std::size_t lastKey = 0;  // its last key line, or the header when it has none
        NameMap<std::size_t> keys;
    };
    const Section* FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;

    std::string text_;  // the file's text, then the text of every line set or added since
    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
    NameMap<Section> sections_;
};

// The value with each line end character (CR or LF) turned into a space, as
// SetValue writes it: in the file a line end would end the line early. The
// one place where a value loses its line ends.
std::string OneLineValue(std::string_view value);

// A value as SetValue writes it, so that Value() reads it back: OneLineValue
// of it, between double quotes when the reading would change it (spaces at
// either end, or a pair of quotes around it). Other values are written as they are.
std::string IniValueText(std::string_view value);

// An integer as the profile functions read it: decimal with an optional sign,
// or hexadecimal after "0x", "0X" or "$"; empty for any other form or a value
// outside the 32-bit signed range.
std::optional<int32_t> ParseIniInteger(std::string_view text);

}  // namespace tavrin
