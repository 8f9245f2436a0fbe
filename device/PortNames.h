#pragma once
// How a port name that the user chose or the settings file holds becomes the
// path of a terminal device on this system.

#include <string>

namespace tavrin {

// "COMn" (n a decimal number from 1 up, no leading zero, "com" in any case)
// resolves to <portsDir>/COMn when that alias entry exists, even as a dangling
// link, and otherwise to /dev/ttyS(n-1). A name holding '/' is a path used as
// it stands; an empty name stays empty; any other name is taken under /dev
// ("ttyUSB0" -> /dev/ttyUSB0, "COM0" -> /dev/COM0).
std::string ResolvePortName(const std::string& name, const std::string& portsDir);

}  // namespace tavrin
