#include "RecordSource.h"

#include <cerrno>
#include <strings.h>

#include "AppPaths.h"
#include "ConfigFile.h"
#include "Cp1251.h"
#include "FileIo.h"
#include "SettingsFile.h"

namespace tavrin::cli {

namespace {

// Loading settings never fails, so a missing file would pass as the defaults;
// a file named on the command line must exist and be a readable file. The
// check opens it as the loader does, so a pipe cannot hold the command up.
void RequireReadable(const std::string& path)
{
    if (!ReadFileIfExists(path, 0))
        throw FileError(path, ENOENT);
}

}  // namespace

bool IsSettingsFileName(const std::string& path)
{
    constexpr std::string_view extension = ".ini";
    return path.size() >= extension.size() &&
        strcasecmp(path.c_str() + path.size() - extension.size(), extension.data()) == 0;
}

DeviceConfig LoadRecord(const std::string& path)
{
    DeviceConfig config;
    if (IsSettingsFileName(path)) {
        RequireReadable(path);
        std::string portName;
        LoadSettings(path, portName, config);
    } else {
        OpenConfigFile(path, config);
    }
    return config;
}

std::string DefaultPortName()
{
    std::string portName;
    DeviceConfig unused;
    LoadSettings(SettingsPath(), portName, unused);
    return portName;
}

std::string PortNameFromTerminal(const std::string& utf8) { return Utf8ToCp1251(utf8).value_or(utf8); }

}  // namespace tavrin::cli
