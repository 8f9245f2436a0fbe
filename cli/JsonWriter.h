#pragma once
// A small streaming JSON writer: two-space indentation, texts escaped.

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace tavrin::cli {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object.
    void Key(std::string_view name);

    void Bool(bool value);
    void Number(int64_t value);
    void String(std::string_view utf8);  // valid UTF-8 passes as it is

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Indent();
    void Quoted(std::string_view utf8);

    std::ostream& out_;
    std::vector<bool> levelEmpty_;  // one per open object or array
    bool afterKey_ = false;
};

}  // namespace tavrin::cli
