#include "PortNames.h"

#include <charconv>
#include <cstdio>

#include "AsciiCase.h"
#include "Cp1251.h"

namespace tavrin {

std::optional<int> ComPortNumber(const std::string& name)
{
    constexpr std::size_t prefix = 3;
    if (name.size() <= prefix || !StartsWithIgnoringAsciiCase(name, "COM") || name[prefix] == '0')
        return std::nullopt;
    int number = 0;
    const char* first = name.data() + prefix;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < 1)
        return std::nullopt;
    return number;
}

std::string PortNameUtf8(const std::string& name)
{
    const std::optional<std::string> text = PortNameText(name);
    std::string shown;
    for (const char c : text ? Cp1251ToUtf8(*text) : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace tavrin
