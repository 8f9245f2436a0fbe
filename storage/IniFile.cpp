#include "IniFile.h"

#include <algorithm>

#include "AsciiCase.h"

namespace tavrin {
namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string_view Trim(std::string_view s)
{
    std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A trimmed value without the pair of quotes around it, as the profile functions read it.
std::string_view Unquoted(std::string_view value)
{
    const bool quoted = value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// The name between the brackets of a section line such as "[Fields]".
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The name of a "key=value" line; comments (";...") and other lines have none.
std::optional<std::string_view> KeyName(std::string_view line)
{
    if (Trim(line).starts_with(';'))
        return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, equals));
}

// The length of the line end at the start of text: CR LF, LF or a lone CR.
std::size_t LineEndLength(std::string_view text)
{
    if (text.starts_with("\r\n"))
        return 2;
    return text.starts_with('\r') || text.starts_with('\n') ? 1 : 0;
}

int DigitValue(char c, int base)
{
    int digit = c >= '0' && c <= '9' ? c - '0'
        : c >= 'a' && c <= 'f'       ? c - 'a' + 10
        : c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                     : -1;
    return digit < base ? digit : -1;
}

}  // namespace

std::size_t IniFile::NameHash::operator()(std::string_view name) const { return HashIgnoringAsciiCase(name); }

bool IniFile::SameName::operator()(std::string_view a, std::string_view b) const
{
    return EqualIgnoringAsciiCase(a, b);
}

IniFile::IniFile(std::string_view text) : text_(text)
{
    // Room for every line (a CR LF counts twice here) and for those that saving
    // adds, so that the vector is never copied.
    constexpr std::size_t kLinesASaveAdds = 80;
    const auto lineEnds = static_cast<std::size_t>(std::ranges::count(text, '\n') + std::ranges::count(text, '\r'));
    lines_.reserve(1 + lineEnds + kLinesASaveAdds);
    Section* section = nullptr;  // the lines' section, when it is the first of its name
    std::size_t start = 0;
    while (start < text_.size()) {
        std::size_t end = text_.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text_.size();
        Line line;
        line.start = static_cast<uint32_t>(start);
        line.length = static_cast<uint32_t>(end - start);
        line.endLength = static_cast<uint8_t>(LineEndLength(std::string_view(text_).substr(end)));
        SetName(line);
        const std::size_t at = lines_.size();
        lines_.push_back(line);
        start = end + line.endLength;
        if (line.kind == Kind::Section) {
            const auto [place, first] = sections_.try_emplace(std::string(NameOf(line)), Section{at, at, {}});
            section = first ? &place->second : nullptr;
        } else if (line.kind == Kind::Key && section) {
            section->keys.try_emplace(std::string(NameOf(line)), at);
            section->lastKey = at;
        }
    }
    if (!lines_.empty() && lines_.front().endLength > 0)
        lineEnd_ = std::string(EndOf(lines_.front()));
}

void IniFile::SetName(Line& line) const
{
    const std::string_view text = TextOf(line);
    std::optional<std::string_view> name = SectionName(text);
    line.kind = Kind::Section;
    if (!name) {
        name = KeyName(text);
        line.kind = name ? Kind::Key : Kind::Other;
    }
    line.nameStart = name ? static_cast<uint32_t>(name->data() - text_.data()) : 0;
    line.nameLength = name ? static_cast<uint32_t>(name->size()) : 0;
}

IniFile::Line IniFile::NewLine(std::string_view text)
{
    Line line;
    line.start = static_cast<uint32_t>(text_.size());
    line.length = static_cast<uint32_t>(text.size());
    line.endLength = static_cast<uint8_t>(lineEnd_.size());
    text_.append(text);
    text_.append(lineEnd_);
    SetName(line);
    return line;
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const
{
    const auto found = sections_.find(section);
    return found == sections_.end() ? nullptr : &found->second;
}

std::optional<std::size_t> IniFile::FindKey(std::string_view section, std::string_view key) const
{
    const Section* place = FindSection(section);
    if (!place)
        return std::nullopt;
    const auto found = place->keys.find(key);
    return found == place->keys.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    std::optional<std::size_t> at = FindKey(section, key);
    if (!at)
        return std::nullopt;
    std::string_view line = TextOf(lines_[*at]);
    return std::string(Unquoted(Trim(line.substr(line.find('=') + 1))));
}

// The line before a new one gets a line end when it was the file's last, without one;
// the index moves on every line from `at` on (none when the line is added at the end).
void IniFile::InsertLine(std::size_t at, std::string_view text)
{
    if (at > 0 && lines_[at - 1].endLength == 0) {
        const std::string previous(TextOf(lines_[at - 1]));
        lines_[at - 1] = NewLine(previous);
    }
    const Line line = NewLine(text);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    if (at + 1 == lines_.size())
        return;  // added at the end: no line moved
    const auto moved = [at](std::size_t& index) { index += index >= at ? 1 : 0; };
    for (auto& [name, place] : sections_) {
        moved(place.header);
        moved(place.lastKey);
        for (auto& [key, index] : place.keys)
            moved(index);
    }
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string valueText = IniValueText(value);
    if (std::optional<std::size_t> at = FindKey(section, key)) {
        // The key and the spacing around its equals sign stay as the file had them.
        Line& line = lines_[*at];
        const std::string_view text = TextOf(line);
        const std::size_t valueStart = std::min(text.find_first_not_of(" \t", text.find('=') + 1), text.size());
        const std::string changed = std::string(text.substr(0, valueStart)) + valueText;
        const uint8_t endLength = line.endLength;
        const std::string end(EndOf(line));
        line = NewLine(changed);
        // The line keeps its own line end, or none as the file's last line.
        text_.resize(text_.size() - lineEnd_.size());
        text_.append(end);
        line.endLength = endLength;
        return;
    }
    auto place = sections_.find(section);
    if (place == sections_.end()) {
        if (!lines_.empty() && !Trim(TextOf(lines_.back())).empty())
            InsertLine(lines_.size(), "");
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        place = sections_.try_emplace(std::string(section), Section{lines_.size() - 1, lines_.size() - 1, {}}).first;
    }
    const std::size_t at = place->second.lastKey + 1;
    InsertLine(at, std::string(key) + "=" + valueText);
    place->second.lastKey = at;
    place->second.keys.try_emplace(std::string(key), at);
}

std::string IniFile::Text() const
{
    std::string text;
    text.reserve(text_.size());
    for (const Line& line : lines_) {
        text += TextOf(line);
        text += EndOf(line);
    }
    return text;
}

std::string OneLineValue(std::string_view value)
{
    std::string text(value);
    std::ranges::replace(text, '\n', ' ');
    std::ranges::replace(text, '\r', ' ');
    return text;
}

std::string IniValueText(std::string_view value)
{
    const std::string text = OneLineValue(value);
    return Unquoted(Trim(text)) == text ? text : '"' + text + '"';
}

std::optional<int32_t> ParseIniInteger(std::string_view text)
{
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr int64_t kLimit = int64_t{1} << 31;  // the magnitude of INT32_MIN
    int64_t magnitude = 0;
    for (char c : text) {
        int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit)
            return std::nullopt;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value >= kLimit)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace tavrin
