#include "PortNames.h"

namespace tavrin {

std::string PortPath(const std::string& name, const std::string&)
{
    return ComPortNumber(name) ? "\\\\.\\" + name : name;
}

// The open takes the program's own single-byte texts as they stand.
std::string PortNameFromText(const std::string& cp1251) { return cp1251; }

std::optional<std::string> PortNameText(const std::string& name) { return name; }

const char* PortNamesInWords() { return "COMn (COM1, COM10...), a port that \"tavrin-cli ports\" lists,\nor any other device name"; }

}  // namespace tavrin
