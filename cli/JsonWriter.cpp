/*
 * Writes JSON straight to a stream with two-space indentation. A stack of flags records whether
 * each open object or array has a member yet, so commas, line breaks and indentation come out
 * right without buffering. Calls must pair Begin and End, and inside an object each value follows
 * a Key.
 */
#include "JsonWriter.h"

#include <cstdio>

namespace tavrin::cli {

JsonWriter::JsonWriter(std::ostream& out) : out_(out) { }

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name)
{
    BeforeValue();
    Quoted(name);
    out_ << ": ";
    afterKey_ = true;
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    out_ << (value ? "true" : "false");
}

void JsonWriter::Number(int64_t value)
{
    BeforeValue();
    out_ << value;
}

void JsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    Quoted(utf8);
}

// A value right after its key stays on the key's line; any other starts a
// new line within its object or array, after a comma when it is not the first.
void JsonWriter::BeforeValue()
{
    // A value right after Key stays on the key's line, after ": ".
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value gets no separator.
    if (levelEmpty_.empty())
        return;
    if (!levelEmpty_.back())
        out_ << ',';
    levelEmpty_.back() = false;
    out_ << '\n';
    Indent();
}

void JsonWriter::Open(char bracket)
{
    BeforeValue();
    out_ << bracket;
    levelEmpty_.push_back(true);
}

void JsonWriter::Close(char bracket)
{
    // An object or array with no members closes on the same line, giving "{}".
    const bool empty = levelEmpty_.back();
    levelEmpty_.pop_back();
    if (!empty) {
        out_ << '\n';
        Indent();
    }
    out_ << bracket;
    // Closing the outermost level ends the output's line.
    if (levelEmpty_.empty())
        out_ << '\n';
}

void JsonWriter::Indent()
{
    for (std::size_t i = 0; i < levelEmpty_.size(); ++i)
        out_ << "  ";
}

void JsonWriter::Quoted(std::string_view utf8)
{
    out_ << '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out_ << "\\\"";
            break;
        case '\\':
            out_ << "\\\\";
            break;
        case '\n':
            out_ << "\\n";
            break;
        case '\r':
            out_ << "\\r";
            break;
        case '\t':
            out_ << "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out_ << escaped;
            } else {
                out_ << c;
            }
        }
    }
    out_ << '"';
}

}  // namespace tavrin::cli
