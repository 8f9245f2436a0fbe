#pragma once
// settings.ini: the port name in "Programm Settings" and the record's 62 fields in
// "Fields", walked by loading and saving in the order of RecordFields().

#include <string>
#include <vector>

#include "DeviceConfig.h"
#include "RecordFields.h"

namespace tavrin {

// Clears the record, then reads every key, taking the key's default wherever
// the file, its section, the key or a well-formed value is missing. Never fails.
void LoadSettings(const std::string& path, std::string& portName, DeviceConfig& config);

// Writes all 63 keys, keeping everything else the file holds, through a
// temporary file and one rename. Throws StorageError naming the path; the old
// file is then whole.
void SaveSettings(const std::string& path, const std::string& portName, const DeviceConfig& config);

struct SettingsEntry {
    std::string key;  // as in the file, e.g. "channel_2 ch_time"
    std::string value;  // as written to the file (Windows-1251 bytes)
};

// A field's value as the file holds it: texts byte for byte but for a line feed,
// which would end the line early and is written as a space; integers in decimal;
// booleans as "1" and "0".
std::string SettingsValue(const FieldValue& value);

// The 62 "Fields" keys with the values that saving would write, in file order.
std::vector<SettingsEntry> FieldEntries(const DeviceConfig& config);

}  // namespace tavrin
