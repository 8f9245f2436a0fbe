#pragma once
#include <string>

namespace tavrin {

// The folder of the running executable, without a trailing slash; found from
// the executable itself, never from the current directory.
std::string ExecutableDir();

// ExecutableDir() + "/settings.ini".
std::string SettingsPath();

// ExecutableDir() + "/ports": where "COMn" aliases live.
std::string PortsDir();

}  // namespace tavrin
