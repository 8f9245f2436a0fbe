#include "RecordSource.h"

#include "AppPaths.h"
#include "AsciiCase.h"
#include "ConfigFile.h"
#include "Cp1251.h"
#include "FileIo.h"
#include "PortNames.h"
#include "SettingsFile.h"

namespace tavrin::cli {

bool IsSettingsFileName(const std::string& path) { return EndsWithIgnoringAsciiCase(path, ".ini"); }

DeviceConfig LoadRecord(const std::string& path)
{
    DeviceConfig config;
    if (IsSettingsFileName(path)) {
        // Unlike the window's start, a file named here must be read whole, and
        // one without the record's section would silently give the defaults.
        std::string portName;
        if (!ReadSettingsFile(path, portName, config))
            throw StorageError(path, FileCondition::NoFieldsSection);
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
    return PortNameFromText(portName);
}

std::string PortNameFromTerminal(const std::string& utf8)
{
    const std::optional<std::string> text = Utf8ToCp1251(utf8);
    return text ? PortNameFromText(*text) : utf8;
}

}  // namespace tavrin::cli
