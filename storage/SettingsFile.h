#pragma once
// settings.ini: the port name in "Programm Settings" and the record's fields in
// "Fields", walked by loading and saving in the order of RecordFields().

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceConfig.h"
#include "IniFile.h"
#include "RecordFields.h"
#include "SettingsEncoding.h"

namespace tavrin {

// The file is read in the encoding it was written in: Windows-1251; UTF-8 or
// UTF-16 when it starts with their byte-order mark; UTF-8 when it is valid
// UTF-8 and holds a character beyond ASCII. Its texts are taken into
// Windows-1251. A line ends at CR LF, LF or CR.

// Clears the record, then reads every key, taking the key's default wherever
// its section, the key or a well-formed value is missing. Throws StorageError
// naming the path when the file cannot be read: missing, not a regular file,
// over 1 MiB ("file too large"), broken in its encoding, or holding a value
// with a character that Windows-1251 lacks (the error names the key). Returns
// whether the file has the "Fields" section.
bool ReadSettingsFile(const std::string& path, std::string& portName, DeviceConfig& config);

// ReadSettingsFile that never fails: a file that cannot be read gives every
// key its default.
void LoadSettings(const std::string& path, std::string& portName, DeviceConfig& config);

// Writes the port name and every field, keeping everything else the file holds, in the file's
// own encoding (Windows-1251 for a new file), through a temporary file and one
// rename. Throws StorageError naming the path; the old file is then whole. A
// file that exists but cannot be read as ReadSettingsFile reads it is not replaced.
void SaveSettings(const std::string& path, const std::string& portName, const DeviceConfig& config);

// The value of a key in a section of its own (not the record's), in
// Windows-1251, as loading reads it; empty when the file, the section or the
// key is missing, or the file cannot be read.
std::optional<std::string> ReadSettingsValue(const std::string& path, std::string_view section, const std::string& key);

// settings.ini's bytes in memory, read once: what loading takes from them and
// what saving writes over them. The path only names the file in errors.
class SettingsContent {
public:
    // Throws StorageError when the bytes are not text in their encoding. None: a new file.
    SettingsContent(std::string path, const std::optional<std::string_view>& bytes);

    // ReadSettingsFile on these bytes.
    bool Read(std::string& portName, DeviceConfig& config) const;
    // ReadSettingsValue on these bytes, but throwing as Read does.
    std::optional<std::string> Value(std::string_view section, const std::string& key) const
    {
        return ValueOf(ini_.FindSection(section), key);
    }
    // What saving writes over these bytes, which it uses up. Throws as Read
    // does for a value without a Windows-1251 form: such a file is not replaced.
    std::string Saved(const std::string& portName, const DeviceConfig& config) &&;

private:
    // The value of a key in Windows-1251, as Read takes it.
    std::optional<std::string> ValueOf(std::optional<IniFile::SectionNumber> section, const std::string& key) const;

    std::string path_;
    IniFile ini_;
    SettingsEncoding encoding_ = SettingsEncoding::Cp1251;  // to write the text back in
};

// ReadSettingsFile on the file's bytes in memory.
bool ReadSettingsBytes(const std::string& path, std::string_view bytes, std::string& portName, DeviceConfig& config);

struct SettingsEntry {
    std::string key;  // as in the file, e.g. "channel_2 ch_time"
    std::string value;  // as written to the file (Windows-1251 bytes)
};

// A field's value as loading the file gives it back: texts byte for byte but
// for a line feed or carriage return, which would end the line early and is
// written as a space; integers in decimal; booleans as "1" and "0".
std::string SettingsValue(const FieldValue& value);

// The "Fields" keys with the values that saving would write, in file order:
// a text that would not load back as it stands (spaces, tabs or quotes at its
// ends) between double quotes.
std::vector<SettingsEntry> FieldEntries(const DeviceConfig& config);

}  // namespace tavrin
