#include "PortNames.h"

namespace tavrin {

std::string ResolvePortName(const std::string& name, const std::string&)
{
    return ComPortNumber(name) ? "\\\\.\\" + name : name;
}

}  // namespace tavrin
