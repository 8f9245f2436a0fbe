#include "AppPaths.h"

#include <string_view>

namespace tavrin {

namespace {

// An installed program (/usr/bin, /usr/local/bin, /opt/tavrin/bin), whose folder
// belongs to the package manager, root's writing rights there notwithstanding.
bool IsUnderSystemPrefix(const std::string& dir)
{
    for (const std::string_view prefix : {"/usr", "/opt"})
        if (dir.starts_with(prefix) && (dir.size() == prefix.size() || dir[prefix.size()] == '/'))
            return true;
    return false;
}

}  // namespace

std::string ChooseConfigDir(
    const std::string& executableDir, bool executableDirWritable, const char* xdgConfigHome, const std::string& home)
{
    if (executableDirWritable && !IsUnderSystemPrefix(executableDir))
        return executableDir;
    // A relative or empty $XDG_CONFIG_HOME is to be ignored.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/tavrin";
    return home + "/.config/tavrin";
}

std::string SettingsPath() { return ConfigDir() + kPathSeparator + "settings.ini"; }

std::string PortsDir() { return ConfigDir() + kPathSeparator + "ports"; }

}  // namespace tavrin
