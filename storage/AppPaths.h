#pragma once
#include <string>

namespace tavrin {

// The folder of the running executable, without a trailing slash; found from
// the executable itself, never from the current directory.
std::string ExecutableDir();

// The folder of settings.ini and ports/: the executable's folder when this user
// may write there (the build folder, a copy in a folder of one's own), else the
// user's configuration folder of Tavrin, created when missing (an installed
// program in /usr/bin). Windows: the same rule, with %APPDATA%\Tavrin as the
// user's folder (a program in Program Files).
std::string ConfigDir();

// The rule of ConfigDir on POSIX, given what it looks at: $XDG_CONFIG_HOME/tavrin
// when that variable holds an absolute path, else home + "/.config/tavrin".
std::string ChooseConfigDir(
    const std::string& executableDir, bool executableDirWritable, const char* xdgConfigHome, const std::string& home);

// ConfigDir() + "/settings.ini".
std::string SettingsPath();

// ConfigDir() + "/ports": where port aliases live ("COMn" and any other name).
std::string PortsDir();

}  // namespace tavrin
