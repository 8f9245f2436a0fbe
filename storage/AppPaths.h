#pragma once
#include <string>

namespace tavrin {

// What joins a folder and a name in the paths this program makes and shows:
// '\\' on Windows, '/' elsewhere.
extern const char kPathSeparator;

// The folder of the running executable, without a trailing slash; found from
// the executable itself, never from the current directory.
std::string ExecutableDir();

// The folder of settings.ini and ports/: the executable's folder when this user
// may write there and it is no system folder (the build folder, a copy in a
// folder of one's own), else the user's configuration folder of Tavrin,
// created when missing: a program installed under /usr or /opt uses it for
// every user, root included. Windows: the executable's folder when it may
// write there, else %APPDATA%\Tavrin (a program in Program Files).
std::string ConfigDir();

// The rule of ConfigDir on POSIX, given what it looks at: the executable's
// folder when it may be written and lies outside /usr and /opt, else
// $XDG_CONFIG_HOME/tavrin when that variable holds an absolute path, else
// home + "/.config/tavrin".
std::string ChooseConfigDir(
    const std::string& executableDir, bool executableDirWritable, const char* xdgConfigHome, const std::string& home);

// ConfigDir() + kPathSeparator + "settings.ini".
std::string SettingsPath();

// ConfigDir() + kPathSeparator + "ports": where port aliases live ("COMn" and any other name).
std::string PortsDir();

}  // namespace tavrin
