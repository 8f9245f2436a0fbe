#include "AppPaths.h"

namespace tavrin {

std::string ChooseConfigDir(
    const std::string& executableDir, bool executableDirWritable, const char* xdgConfigHome, const std::string& home)
{
    if (executableDirWritable)
        return executableDir;
    // A relative or empty $XDG_CONFIG_HOME is to be ignored.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/tavrin";
    return home + "/.config/tavrin";
}

std::string SettingsPath() { return ConfigDir() + "/settings.ini"; }

std::string PortsDir() { return ConfigDir() + "/ports"; }

}  // namespace tavrin
