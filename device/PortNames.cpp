/*
 * Recognises "COMn" port names and renders any port name for messages. A name that PortNameText
 * turns into Windows-1251 text is converted to UTF-8; otherwise the raw bytes are escaped and
 * shown.
 */
#include "PortNames.h"

#include <charconv>

#include "AsciiCase.h"
#include "ControlCharacters.h"
#include "Cp1251.h"

namespace tavrin {

std::optional<int> ComPortNumber(const std::string& name)
{
    constexpr std::size_t prefix = 3;
    // The leading-zero test rejects "COM0" and "COM02", so each port number has a single spelling.
    if (name.size() <= prefix || !StartsWithIgnoringAsciiCase(name, "COM") || name[prefix] == '0')
        return std::nullopt;
    int number = 0;
    const char* first = name.data() + prefix;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    // Trailing bytes ("COM1x"), an int overflow and a minus sign ("COM-1" parses as -1) all end
    // here.
    if (error != std::errc() || end != last || number < 1)
        return std::nullopt;
    return number;
}

std::string PortNameUtf8(const std::string& name)
{
    const std::optional<std::string> text = PortNameText(name);
    return EscapeControlCharacters(text ? Cp1251ToUtf8(*text) : name);
}

}  // namespace tavrin
