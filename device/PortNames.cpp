#include "PortNames.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <strings.h>

namespace tavrin {

namespace {

// The number of a "COMn" name, or nothing for any other name.
std::optional<int> ComNumber(const std::string& name)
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

}  // namespace

std::string ResolvePortName(const std::string& name, const std::string& portsDir)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    std::optional<int> number = ComNumber(name);
    if (!number)
        return "/dev/" + name;
    const std::string canonical = "COM" + std::to_string(*number);
    if (!portsDir.empty()) {
        std::filesystem::path alias = std::filesystem::path(portsDir) / canonical;
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(alias, error)))
            return alias.string();
    }
    return "/dev/ttyS" + std::to_string(*number - 1);
}

}  // namespace tavrin
