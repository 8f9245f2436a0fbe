#include "RecordFile.h"

#include "AsciiCase.h"
#include "ConfigFile.h"
#include "SettingsFile.h"
#include "StorageError.h"

namespace tavrin {

bool IsSettingsFileName(const std::string& path) { return EndsWithIgnoringAsciiCase(path, ".ini"); }

DeviceConfig LoadRecord(const std::string& path)
{
    DeviceConfig config;
    if (IsSettingsFileName(path)) {
        // Unlike the window's start, a file named here must be read whole, and
        // one without the record's section would silently give the defaults.
        std::string portName;
        if (!ReadSettingsFile(path, portName, config))
            throw StorageError(path, FileCondition::NoFieldsSection);
    } else {
        OpenConfigFile(path, config);
    }
    return config;
}

}  // namespace tavrin
