#pragma once
// How a port name that the user chose or the settings file holds becomes the
// name that this system's open takes.
//
// The program carries a port name in the file system's encoding, as the open
// takes it: on Linux the path's own bytes (UTF-8 as a rule), on Windows the
// program's Windows-1251. The settings file's "Port Name" holds Windows-1251
// text: PortNameFromText and PortNameText convert at that boundary, and
// PortNameUtf8 for the messages.

#include <optional>
#include <string>

namespace tavrin {

// The number n of a "COMn" name (n a decimal number from 1 up, no leading
// zero, "com" in any case); nothing for any other name.
std::optional<int> ComPortNumber(const std::string& name);

// What the port's open is given for a port name.
// Linux: "COMn" resolves to <portsDir>/COMn when that alias entry exists, even
// as a dangling link, and otherwise to /dev/ttyS(n-1). A name holding '/' is a
// path used as it stands; an empty name stays empty; any other name is taken
// under /dev ("ttyUSB0" -> /dev/ttyUSB0, "COM0" -> /dev/COM0).
// Windows: "COMn" is opened in the device namespace as "\\.\COMn" (COM10 and
// above exist only there); every other name is used as it stands. portsDir
// plays no part.
std::string PortPath(const std::string& name, const std::string& portsDir);

// The port name that a Windows-1251 text names (the settings file's "Port Name").
std::string PortNameFromText(const std::string& cp1251);

// The Windows-1251 text of a port name, for the settings file; nothing for a
// name that Windows-1251 cannot hold ("/dev/serial/by-id/usb-José", "日本").
std::optional<std::string> PortNameText(const std::string& name);

// The port name as the program's messages show it: in UTF-8, its control
// characters escaped ("\n", "\x1b") so that it stays on its line.
std::string PortNameUtf8(const std::string& name);

// The names that a port may be given, in the words of the command line's help.
const char* PortNamesInWords();

}  // namespace tavrin
