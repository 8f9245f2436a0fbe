#include "SettingsFile.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "FileIo.h"
#include "IniFile.h"
#include "RecordFields.h"

namespace tavrin {
namespace {

constexpr char kProgramSection[] = "Programm Settings";
constexpr char kPortNameKey[] = "Port Name";
constexpr char kDefaultPortName[] = "COM1";
constexpr char kFieldsSection[] = "Fields";

std::string OneLine(std::string text)
{
    std::ranges::replace(text, '\n', ' ');
    return text;
}

int32_t ReadInteger(const std::optional<std::string>& text, int32_t fallback)
{
    return text ? ParseIniInteger(*text).value_or(fallback) : fallback;
}

// The value that the key's text gives, or the key's default: a text as it stands,
// an integer by the profile functions' rule, a boolean as an integer other than 0.
FieldValue ParseValue(const std::optional<std::string>& text, const FieldValue& fallback)
{
    return std::visit(
        [&text](const auto& byDefault) -> FieldValue {
            using T = std::decay_t<decltype(byDefault)>;
            if constexpr (std::is_same_v<T, std::string>)
                return text.value_or(byDefault);
            else if constexpr (std::is_same_v<T, bool>)
                return ReadInteger(text, byDefault ? 1 : 0) != 0;
            else
                return ReadInteger(text, byDefault);
        },
        fallback);
}

}  // namespace

std::string SettingsValue(const FieldValue& field)
{
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return OneLine(value);
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else
                return std::to_string(value);
        },
        field);
}

void LoadSettings(const std::string& path, std::string& portName, DeviceConfig& config)
{
    ClearConfig(config);
    std::optional<std::string> text;
    try {
        text = ReadFileIfExists(path, std::numeric_limits<std::size_t>::max());
    } catch (const StorageError&) {
        // An unreadable file reads like a missing one: every key takes its default.
    }
    IniFile ini(text.value_or(""));
    portName = ini.Value(kProgramSection, kPortNameKey).value_or(kDefaultPortName);
    // A start without the file yields the factory defaults.
    static const DeviceConfig defaults = DefaultConfig();
    for (const RecordField& field : RecordFields())
        field.Set(config, ParseValue(ini.Value(kFieldsSection, field.Key()), field.Get(defaults)));
}

void SaveSettings(const std::string& path, const std::string& portName, const DeviceConfig& config)
{
    // A file that exists but cannot be read is not replaced: what it holds would be lost.
    IniFile ini(ReadFileIfExists(path, std::numeric_limits<std::size_t>::max()).value_or(""));
    ini.SetValue(kProgramSection, kPortNameKey, portName);
    for (const RecordField& field : RecordFields())
        ini.SetValue(kFieldsSection, field.Key(), SettingsValue(field.Get(config)));
    ReplaceFile(path, ini.Text());
}

std::vector<SettingsEntry> FieldEntries(const DeviceConfig& config)
{
    std::vector<SettingsEntry> entries;
    for (const RecordField& field : RecordFields())
        entries.push_back({field.Key(), SettingsValue(field.Get(config))});
    return entries;
}

}  // namespace tavrin
