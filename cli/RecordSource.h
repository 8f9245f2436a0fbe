#pragma once
// Where the command line takes a configuration record from (RecordFile.h) and
// the default port.

#include <string>

#include "DeviceConfig.h"
#include "RecordFile.h"

namespace tavrin::cli {

// The port that "Port Name" of the settings.ini beside the executable names,
// else "COM1"; it opens and is named as the window opens and names it.
std::string DefaultPortName();

// The port name of a --port name typed in the terminal's UTF-8: on POSIX the
// path as typed, on Windows its Windows-1251 bytes (a name that Windows-1251
// cannot hold stays as typed and names no port there).
std::string PortNameFromTerminal(const std::string& utf8);

}  // namespace tavrin::cli
