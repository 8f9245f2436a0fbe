#pragma once
// The record as text for the terminal: settings lines, JSON, and the fields in
// which two records differ. Texts come out in UTF-8.

#include <ostream>

#include "DeviceConfig.h"

namespace tavrin::cli {

// The "[Fields]" section line, then one "key=value" line per key of it, in
// file order, with the values that saving would write: a settings file (in
// UTF-8) that loads back to the same record.
void WriteSettingsLines(const DeviceConfig& config, std::ostream& out);

// One JSON object named after the record's fields, channels as an array.
void WriteRecordJson(const DeviceConfig& config, std::ostream& out);

// One line per field that differs, `key: device "value", file "value"`, with the
// values as settings.ini would hold them; a line saying so when none differs.
void WriteDifferences(const DeviceConfig& device, const DeviceConfig& file, std::ostream& out);

}  // namespace tavrin::cli
