#pragma once
// A configuration record from a file named by the user: a settings file or a
// .bin file, each loaded as the window loads it.

#include <string>

#include "DeviceConfig.h"

namespace tavrin {

// True when the name ends in ".ini", in any letter case: a settings file.
// Any other name is a .bin configuration file.
bool IsSettingsFileName(const std::string& path);

// The record that the window holds after starting with the settings file at
// path, or after opening the .bin file at path. Throws StorageError naming
// the path when the file cannot be read (a .bin shorter than 128 bytes too).
// A settings file must be read whole (ReadSettingsFile) and have the
// "Fields" section ("no [Fields] section").
DeviceConfig LoadRecord(const std::string& path);

}  // namespace tavrin
