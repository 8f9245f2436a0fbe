#include "IniFile.h"

#include <algorithm>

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

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The name between the brackets of a section line such as "[Fields]".
std::optional<std::string> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(Trim(line.substr(1, close - 1)));
}

// The name of a "key=value" line; comments (";...") and other lines have none.
std::optional<std::string> KeyName(std::string_view line)
{
    if (SectionName(line) || Trim(line).starts_with(';'))
        return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return std::string(Trim(line.substr(0, equals)));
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

IniFile::Line::Line(std::string text, std::string end)
    : text(std::move(text)), end(std::move(end)), section(SectionName(this->text)), key(KeyName(this->text))
{
}

IniFile::IniFile(std::string_view text)
{
    while (!text.empty()) {
        std::size_t feed = text.find('\n');
        if (feed == std::string_view::npos) {
            lines_.emplace_back(std::string(text), "");
            break;
        }
        std::string_view line = text.substr(0, feed);
        bool crlf = line.ends_with('\r');
        if (crlf)
            line.remove_suffix(1);
        lines_.emplace_back(std::string(line), crlf ? "\r\n" : "\n");
        text.remove_prefix(feed + 1);
    }
    if (!lines_.empty() && !lines_.front().end.empty())
        lineEnd_ = lines_.front().end;
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].section && SameName(*lines_[i].section, section))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const
{
    for (std::size_t i = header + 1; i < lines_.size() && !lines_[i].section; ++i)
        if (lines_[i].key && SameName(*lines_[i].key, key))
            return i;
    return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    std::optional<std::size_t> header = FindSection(section);
    if (!header)
        return std::nullopt;
    std::optional<std::size_t> at = FindKey(*header, key);
    if (!at)
        return std::nullopt;
    std::string_view line = lines_[*at].text;
    return std::string(Trim(line.substr(line.find('=') + 1)));
}

void IniFile::InsertLine(std::size_t at, std::string text)
{
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = lineEnd_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line(std::move(text), lineEnd_));
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string oneLine(value);
    std::ranges::replace(oneLine, '\n', ' ');

    std::optional<std::size_t> header = FindSection(section);
    if (!header) {
        if (!lines_.empty() && !Trim(lines_.back().text).empty())
            InsertLine(lines_.size(), "");
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), std::string(key) + "=" + oneLine);
        return;
    }
    if (std::optional<std::size_t> at = FindKey(*header, key)) {
        // The key and the spacing around its equals sign stay as the file had them.
        std::string& text = lines_[*at].text;
        std::size_t valueStart = text.find_first_not_of(" \t", text.find('=') + 1);
        text = text.substr(0, std::min(valueStart, text.size())) + oneLine;
        return;
    }
    std::size_t lastKey = *header;
    for (std::size_t i = *header + 1; i < lines_.size() && !lines_[i].section; ++i)
        if (lines_[i].key)
            lastKey = i;
    InsertLine(lastKey + 1, std::string(key) + "=" + oneLine);
}

std::string IniFile::Text() const
{
    std::string text;
    for (const Line& line : lines_)
        text += line.text + line.end;
    return text;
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
