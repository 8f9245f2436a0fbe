#pragma once
// The record as text for the terminal: settings lines, JSON, and the fields in
// which two records differ. Texts come out in UTF-8.

#include <ostream>
#include <string>
#include <vector>

#include "DeviceConfig.h"

namespace tavrin::cli {

// One "key=value" line per "Fields" key of settings.ini, in file order, with
// the values that saving would write.
void WriteSettingsLines(const DeviceConfig& config, std::ostream& out);

// One JSON object named after the record's fields, channels as an array.
void WriteRecordJson(const DeviceConfig& config, std::ostream& out);

struct FieldDifference {
    std::string key;  // the settings key, e.g. "channel_2 ch_time"
    std::string deviceValue;  // as settings.ini would hold it
    std::string fileValue;
};

// The settings keys whose values differ between the two records, in file order.
std::vector<FieldDifference> DifferingFields(const DeviceConfig& device, const DeviceConfig& file);

}  // namespace tavrin::cli
