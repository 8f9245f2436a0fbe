#include "PortNames.h"

namespace tavrin {

std::string ResolvePortName(const std::string& name, const std::string&)
{
    return ComPortNumber(name) ? "\\\\.\\" + name : name;
}

std::string PortPath(const std::string& name, const std::string& portsDir) { return ResolvePortName(name, portsDir); }

const char* PortNamesInWords() { return "COMn (COM1, COM10...), a port that \"tavrin-cli ports\" lists,\nor any other device name"; }

}  // namespace tavrin
