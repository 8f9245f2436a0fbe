#pragma once
// An INI text held line by line, read and changed key by key the way the
// Windows profile functions do it: section and key names match regardless of
// ASCII letter case, whitespace around names and values does not count, and
// every line that is not changed keeps its bytes. A line ends at CR LF, LF or
// a lone CR. Each line costs a few dozen bytes beyond its text, and keys are
// found through an index of their names: a long file costs no more per key.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class IniFile {
public:
    // Any bytes parse; lines that are neither a section nor a key are kept as they are.
    explicit IniFile(std::string text = {});

    // A section is found once by its name, the first of that name, and its
    // keys are then read and set by its number.
    using SectionNumber = uint32_t;
    std::optional<SectionNumber> FindSection(std::string_view section) const;
    // The section's number; one that the text lacks is added at its end.
    SectionNumber AddSection(std::string_view section);

    // The value of the first such key in the section, trimmed, and without
    // the quotes when it stands between a pair of them ("..." or '...').
    std::optional<std::string> Value(SectionNumber section, std::string_view key) const;

    // Replaces the value where Value() finds the key; otherwise adds the key
    // after the last key of its section. The value is written as IniValueText() gives it.
    void SetValue(SectionNumber section, std::string_view key, std::string_view value);

    // The whole text, in the file's own line endings (CR LF for a new file).
    std::string Text() const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    enum class Kind : uint8_t { Other, Section, Key };
    // A line as places in text_: its text, and the name of its section or key.
    // Lines keep their numbers: one added later goes to the end of lines_ and
    // is linked in after the line that it follows in the text.
    struct Line {
        uint32_t start = 0;
        uint32_t length = 0;
        uint32_t nameStart = 0;
        uint32_t nameLength = 0;
        uint32_t next = kNone;  // the line that follows it in the text
        uint8_t endLength = 0;  // of the line end that follows it in text_ (0 for the last line)
        Kind kind = Kind::Other;
    };

    std::string_view TextOf(const Line& line) const { return {text_.data() + line.start, line.length}; }
    std::string_view NameOf(const Line& line) const { return {text_.data() + line.nameStart, line.nameLength}; }
    std::string_view EndOf(const Line& line) const { return {text_.data() + line.start + line.length, line.endLength}; }
    // A line whose text, the pieces one after another, is appended to text_,
    // followed by the file's line end. No piece may lie in text_.
    Line NewLine(std::initializer_list<std::string_view> pieces);
    void SetName(Line& line) const;
    // Adds a line after that one (after the last when there is none yet); gives its number.
    uint32_t InsertLineAfter(uint32_t previous, std::initializer_list<std::string_view> pieces);

    // The index of names: an entry for each section name, and for each key name
    // in the first section of its name, in one open-addressed table, so that
    // building it allocates nothing per name. Names match regardless of ASCII
    // letter case; a key's entry belongs to its section's number.
    struct Entry {
        uint32_t hash = 0;
        uint32_t line = kNone;  // the line of the name; kNone for a free slot
        uint32_t owner = kNone;  // the key's section, or kNone for a section's own entry
        uint32_t section = 0;  // the section that the entry stands for or belongs to
    };
    // The slot that holds the name of that owner, or the free slot where it would go.
    std::size_t SlotOf(uint32_t owner, std::string_view name, uint32_t hash) const;
    const Entry* Find(uint32_t owner, std::string_view name) const;
    // Indexes the name of the line unless the owner has that name already: the first counts.
    bool AddName(uint32_t owner, uint32_t section, uint32_t line);

    std::string text_;  // the file's text, then the text of every line set or added since
    std::vector<Line> lines_;  // the text's first line first
    uint32_t lastLine_ = kNone;
    std::string lineEnd_ = "\r\n";
    std::vector<uint32_t> lastKeys_;  // of each section, by number: its last key line, or its header
    std::vector<Entry> index_;  // a power of two in size, at most three quarters full
    std::size_t names_ = 0;  // entries in use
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
