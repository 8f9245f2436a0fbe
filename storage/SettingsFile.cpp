#include "SettingsFile.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <type_traits>
#include <variant>

#include "FileIo.h"
#include "IniFile.h"

namespace tavrin {
namespace {

constexpr char kProgramSection[] = "Programm Settings";
constexpr char kFieldsSection[] = "Fields";

// Where one key's value lives; the pointer's type is the key's type.
using FieldRef = std::variant<std::string*, int32_t*, bool*>;
// A key's default, of the same type as its field.
using Default = std::variant<std::string, int32_t, bool>;

struct SettingsKey {
    const char* section;
    std::string key;
    Default fallback;
    std::function<FieldRef(std::string& portName, DeviceConfig& config)> field;
};

FieldRef PortField(std::string& portName, DeviceConfig&) { return &portName; }

template <auto Member> FieldRef Field(std::string&, DeviceConfig& config) { return &(config.*Member); }

template <auto Member> FieldRef ChannelField(ChannelConfig& channel) { return &(channel.*Member); }

// One input's keys; "%d" in a name or a text default stands for the input's number.
struct ChannelKey {
    const char* pattern;
    Default fallback;
    FieldRef (*field)(ChannelConfig&);
};

const ChannelKey kChannelKeys[] = {
    {"channel_%d level", false, ChannelField<&ChannelConfig::level>},
    {"channel_%d ch_time", 10, ChannelField<&ChannelConfig::ch_time>},
    {"channel_%d send_delay", 0, ChannelField<&ChannelConfig::send_delay>},
    {"channel_%d rest_time", 0, ChannelField<&ChannelConfig::rest_time>},
    {"channel_%d use_call", true, ChannelField<&ChannelConfig::use_call>},
    {"channel_%d use_sms", false, ChannelField<&ChannelConfig::use_sms>},
    {"channel_%d message", "input: %d", ChannelField<&ChannelConfig::message>},
    {"channel_%d use_n1", true, ChannelField<&ChannelConfig::use_n1>},
    {"channel_%d del_n1", 0, ChannelField<&ChannelConfig::del_n1>},
    {"channel_%d long_n1", 15, ChannelField<&ChannelConfig::long_n1>},
    {"channel_%d use_n2", false, ChannelField<&ChannelConfig::use_n2>},
    {"channel_%d del_n2", 0, ChannelField<&ChannelConfig::del_n2>},
    {"channel_%d long_n2", 0, ChannelField<&ChannelConfig::long_n2>},
};

std::string WithChannel(std::string pattern, int channel)
{
    std::size_t at = pattern.find("%d");
    if (at != std::string::npos)
        pattern.replace(at, 2, std::to_string(channel));
    return pattern;
}

// All 63 keys in the order in which the file is read and written.
const std::vector<SettingsKey>& SettingsKeys()
{
    static const std::vector<SettingsKey> keys = [] {
        std::vector<SettingsKey> keys = {
            {kProgramSection, "Port Name", "COM1", PortField},
            {kFieldsSection, "N_1", "800", Field<&DeviceConfig::N_1>},
            {kFieldsSection, "use_N1", false, Field<&DeviceConfig::use_N1>},
            {kFieldsSection, "N_2", "800", Field<&DeviceConfig::N_2>},
            {kFieldsSection, "use_N2", false, Field<&DeviceConfig::use_N2>},
            {kFieldsSection, "N_3", "800", Field<&DeviceConfig::N_3>},
            {kFieldsSection, "use_N3", true, Field<&DeviceConfig::use_N3>},
            {kFieldsSection, "call_long", 60, Field<&DeviceConfig::call_long>},
            {kFieldsSection, "start_delay", 0, Field<&DeviceConfig::start_delay>},
            {kFieldsSection, "allowed numbers", false, Field<&DeviceConfig::allowed_numbers>},
            {kFieldsSection, "start init", true, Field<&DeviceConfig::start_init>},
        };
        for (int k = 1; k <= DeviceConfig::kChannelCount; ++k) {
            for (const ChannelKey& row : kChannelKeys) {
                Default fallback = row.fallback;
                if (auto* text = std::get_if<std::string>(&fallback))
                    *text = WithChannel(*text, k);
                keys.push_back({kFieldsSection, WithChannel(row.pattern, k), fallback,
                    [k, field = row.field](std::string&, DeviceConfig& config) { return field(config.channel(k)); }});
            }
        }
        return keys;
    }();
    return keys;
}

std::string OneLine(std::string text)
{
    std::ranges::replace(text, '\n', ' ');
    return text;
}

// The key's value as the file holds it: texts byte for byte but for a line
// feed, which would end the line early and is written as a space; integers in
// decimal; booleans as "1" and "0".
std::string FormatValue(FieldRef field)
{
    return std::visit(
        [](auto* value) -> std::string {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return OneLine(*value);
            else if constexpr (std::is_same_v<T, bool>)
                return *value ? "1" : "0";
            else
                return std::to_string(*value);
        },
        field);
}

int32_t ReadInteger(const std::optional<std::string>& text, int32_t fallback)
{
    return text ? ParseIniInteger(*text).value_or(fallback) : fallback;
}

void StoreValue(const std::optional<std::string>& text, const Default& fallback, FieldRef field)
{
    std::visit(
        [&](auto* value) {
            using T = std::remove_pointer_t<decltype(value)>;
            const T& byDefault = std::get<T>(fallback);
            if constexpr (std::is_same_v<T, std::string>)
                *value = text.value_or(byDefault);
            else if constexpr (std::is_same_v<T, bool>)
                *value = ReadInteger(text, byDefault ? 1 : 0) != 0;
            else
                *value = ReadInteger(text, byDefault);
        },
        field);
}

}  // namespace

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
    for (const SettingsKey& key : SettingsKeys())
        StoreValue(ini.Value(key.section, key.key), key.fallback, key.field(portName, config));
}

void SaveSettings(const std::string& path, const std::string& portName, const DeviceConfig& config)
{
    // A file that exists but cannot be read is not replaced: what it holds would be lost.
    IniFile ini(ReadFileIfExists(path, std::numeric_limits<std::size_t>::max()).value_or(""));
    // The table's fields are writable for loading; saving reads them from a copy.
    std::string port = portName;
    DeviceConfig values = config;
    for (const SettingsKey& key : SettingsKeys())
        ini.SetValue(key.section, key.key, FormatValue(key.field(port, values)));
    ReplaceFile(path, ini.Text());
}

std::vector<SettingsEntry> FieldEntries(const DeviceConfig& config)
{
    std::string port;
    DeviceConfig values = config;
    std::vector<SettingsEntry> entries;
    for (const SettingsKey& key : SettingsKeys())
        if (std::string_view(key.section) == kFieldsSection)
            entries.push_back({key.key, FormatValue(key.field(port, values))});
    return entries;
}

}  // namespace tavrin
