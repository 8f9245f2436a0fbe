#include "PortNames.h"

#include <charconv>
#include <strings.h>

namespace tavrin {

std::optional<int> ComPortNumber(const std::string& name)
{
    constexpr std::size_t prefix = 3;
    if (name.size() <= prefix || strncasecmp(name.c_str(), "COM", prefix) != 0 || name[prefix] == '0')
        return std::nullopt;
    int number = 0;
    const char* first = name.data() + prefix;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < 1)
        return std::nullopt;
    return number;
}

}  // namespace tavrin
