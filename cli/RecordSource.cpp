/*
 * Turns a saved setting or a typed UTF-8 argument into a port name, passing both through
 * PortNameFromText.
 */
#include "RecordSource.h"

#include "AppPaths.h"
#include "AsciiCase.h"
#include "ConfigFile.h"
#include "Cp1251.h"
#include "FileIo.h"
#include "PortNames.h"
#include "SettingsFile.h"

namespace tavrin::cli {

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
    // When the conversion to Windows-1251 yields no text, the typed UTF-8 is returned unchanged.
    return text ? PortNameFromText(*text) : utf8;
}

}  // namespace tavrin::cli
