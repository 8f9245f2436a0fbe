#include "AppPaths.h"

namespace tavrin {

std::string SettingsPath() { return ExecutableDir() + "/settings.ini"; }

std::string PortsDir() { return ExecutableDir() + "/ports"; }

}  // namespace tavrin
