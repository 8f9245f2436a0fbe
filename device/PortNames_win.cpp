#include "PortNames.h"

namespace tavrin {

std::string ResolvePortName(const std::string& name, const std::string&)
{
    return ComPortNumber(name) ? "\\\\.\\" + name : name;
}

std::string PortPath(const std::string& name, const std::string& portsDir) { return ResolvePortName(name, portsDir); }

}  // namespace tavrin
