/*
 * Linux's side of port naming. It resolves a name to the path that open takes, and a COMn name
 * prefers an alias in portsDir. It also converts names between the settings file's Windows-1251
 * and the file system's UTF-8.
 */
#include "PortNames.h"

#include <filesystem>

#include "Cp1251.h"

namespace tavrin {

std::string PortPath(const std::string& name, const std::string& portsDir)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    std::optional<int> number = ComPortNumber(name);
    if (!number)
        return "/dev/" + name;
    // The name is rebuilt from its number, so "com3" looks for the alias COM3.
    const std::string canonical = "COM" + std::to_string(*number);
    if (!portsDir.empty()) {
        std::filesystem::path alias = std::filesystem::path(portsDir) / canonical;
        std::error_code error;
        // symlink_status also finds a dangling link, so the alias wins. An error falls through to
        // /dev/ttyS(n-1), which maps COM1 to /dev/ttyS0.
        if (std::filesystem::exists(std::filesystem::symlink_status(alias, error)))
            return alias.string();
    }
    return "/dev/ttyS" + std::to_string(*number - 1);
}

// The file system names its nodes in UTF-8.
std::string PortNameFromText(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::optional<std::string> PortNameText(const std::string& name) { return Utf8ToCp1251(name); }

const char* PortNamesInWords()
{
    return "COMn (ports/COMn beside the program if it exists, else /dev/ttyS(n-1)) or a\ndevice path";
}

}  // namespace tavrin
