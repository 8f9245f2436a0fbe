#pragma once
// How a port name that the user chose or the settings file holds becomes the
// name that this system's open takes.

#include <optional>
#include <string>

namespace tavrin {

// The number n of a "COMn" name (n a decimal number from 1 up, no leading
// zero, "com" in any case); nothing for any other name.
std::optional<int> ComPortNumber(const std::string& name);

// POSIX: "COMn" resolves to <portsDir>/COMn when that alias entry exists, even
// as a dangling link, and otherwise to /dev/ttyS(n-1). A name holding '/' is a
// path used as it stands; an empty name stays empty; any other name is taken
// under /dev ("ttyUSB0" -> /dev/ttyUSB0, "COM0" -> /dev/COM0).
// Windows: "COMn" is opened in the device namespace as "\\.\COMn" (COM10 and
// above exist only there); every other name is used as it stands. portsDir
// plays no part.
std::string ResolvePortName(const std::string& name, const std::string& portsDir);

// What the port's open is given for a port name as the program holds it
// (Windows-1251): ResolvePortName of it, in the file system's encoding (POSIX:
// UTF-8, through the UTF-8 portsDir; Windows: the name's own bytes).
std::string PortPath(const std::string& name, const std::string& portsDir);

// The names that a port may be given, in the words of the command line's help.
const char* PortNamesInWords();

}  // namespace tavrin
