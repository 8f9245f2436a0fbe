#pragma once
// Where the command line takes a configuration record from: a settings file or
// a .bin file, each loaded as the window loads it, and the default port.

#include <string>

#include "DeviceConfig.h"

namespace tavrin::cli {

// True when the name ends in ".ini", in any letter case: a settings file.
// Any other name is a .bin configuration file.
bool IsSettingsFileName(const std::string& path);

// The record that the window holds after starting with the settings file at
// path, or after opening the .bin file at path. Throws StorageError naming
// the path when the file cannot be read (a .bin shorter than 128 bytes too).
// A settings file must be read whole (ReadSettingsFile) and have the
// "Fields" section ("no [Fields] section").
DeviceConfig LoadRecord(const std::string& path);

// The port that "Port Name" of the settings.ini beside the executable names,
// else "COM1"; it opens and is named as the window opens and names it.
std::string DefaultPortName();

// The port name of a --port name typed in the terminal's UTF-8: on POSIX the
// path as typed, on Windows its Windows-1251 bytes (a name that Windows-1251
// cannot hold stays as typed and names no port there).
std::string PortNameFromTerminal(const std::string& utf8);

}  // namespace tavrin::cli
