#include "SettingsFile.h"

#include <cerrno>
#include <type_traits>

#include "Cp1251.h"
#include "FileIo.h"
#include "IniFile.h"
#include "RecordFields.h"
#include "SettingsEncoding.h"

namespace tavrin {
namespace {

constexpr char kProgramSection[] = "Programm Settings";
constexpr char kPortNameKey[] = "Port Name";
constexpr char kDefaultPortName[] = "COM1";
constexpr char kFieldsSection[] = "Fields";

// A settings file holds a short line a field; anything much larger is no settings
// file, and reading it whole would cost memory without end.
constexpr std::size_t kLargestFile = 1 << 20;

// The value that the key's text gives, or the key's default: a text as it stands,
// an integer by the profile functions' rule, a boolean as an integer other than 0.
FieldValue ParseValue(std::optional<std::string> text, const FieldValue& fallback)
{
    if (const auto* byDefault = std::get_if<std::string>(&fallback))
        return text ? std::move(*text) : *byDefault;
    const std::optional<int32_t> number = text ? ParseIniInteger(*text) : std::nullopt;
    if (const auto* byDefault = std::get_if<bool>(&fallback))
        return number ? *number != 0 : *byDefault;
    return number.value_or(std::get<int32_t>(fallback));
}

// Each field's value when the file does not give one: a start without the
// file yields the factory defaults.
const std::vector<FieldValue>& DefaultValues()
{
    static const std::vector<FieldValue> defaults = [] {
        const DeviceConfig config = DefaultConfig();
        std::vector<FieldValue> values;
        for (const RecordField& field : RecordFields())
            values.push_back(field.Get(config));
        return values;
    }();
    return defaults;
}

// A field's value in the file's words, line ends and all: a text as it stands,
// an integer in decimal, a boolean as "1" or "0". OneLineValue takes the line ends out.
std::string FieldText(FieldValue field)
{
    return std::visit(
        [](auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return std::move(value);
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else
                return std::to_string(value);
        },
        field);
}

}  // namespace

std::string SettingsValue(const FieldValue& field) { return OneLineValue(FieldText(field)); }

SettingsContent::SettingsContent(std::string path, const std::optional<std::string_view>& bytes)
    : path_(std::move(path))
{
    if (!bytes)
        return;
    std::optional<SettingsText> text = DecodeSettingsText(*bytes);
    if (!text)
        throw StorageError(path_, FileCondition::TextNotInItsEncoding);
    ini_ = IniFile(std::move(text->text));
    encoding_ = text->encoding;
}

// The key's value in Windows-1251: those of a Unicode file are converted, and
// one with a character that Windows-1251 lacks throws StorageError naming the key.
std::optional<std::string> SettingsContent::ValueOf(std::optional<IniFile::SectionNumber> section, const std::string& key) const
{
    std::optional<std::string> text = section ? ini_.Value(*section, key) : std::nullopt;
    if (!text || encoding_ == SettingsEncoding::Cp1251)
        return text;
    std::optional<std::string> cp1251 = Utf8ToCp1251(*text);
    if (!cp1251)
        throw StorageError(path_, FileCondition::CharacterNotInCp1251, key);
    return cp1251;
}

// Clears the record, then stores every key's value or its default.
bool SettingsContent::Read(std::string& portName, DeviceConfig& config) const
{
    ClearConfig(config);
    portName = ValueOf(ini_.FindSection(kProgramSection), kPortNameKey).value_or(kDefaultPortName);
    const std::optional<IniFile::SectionNumber> section = ini_.FindSection(kFieldsSection);
    const std::vector<RecordField>& fields = RecordFields();
    const std::vector<FieldValue>& defaults = DefaultValues();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].Set(config, ParseValue(ValueOf(section, fields[i].Key()), defaults[i]));
    return section.has_value();
}

std::string SettingsContent::Saved(const std::string& portName, const DeviceConfig& config) &&
{
    // A file that loading could not take is not replaced: what it holds would
    // be lost. Only a Unicode file can hold a value without a Windows-1251 form.
    if (encoding_ != SettingsEncoding::Cp1251) {
        std::string portRead;
        DeviceConfig configRead;
        Read(portRead, configRead);
    }
    const auto set = [this](IniFile::SectionNumber section, std::string_view key, const std::string& cp1251) {
        if (encoding_ == SettingsEncoding::Cp1251)
            ini_.SetValue(section, key, cp1251);
        else
            ini_.SetValue(section, key, Cp1251ToUtf8(cp1251));
    };
    set(ini_.AddSection(kProgramSection), kPortNameKey, portName);
    const IniFile::SectionNumber fields = ini_.AddSection(kFieldsSection);
    for (const RecordField& field : RecordFields())
        set(fields, field.Key(), FieldText(field.Get(config)));
    return EncodeSettingsText({encoding_, ini_.Text()});
}

bool ReadSettingsBytes(const std::string& path, std::string_view bytes, std::string& portName, DeviceConfig& config)
{
    return SettingsContent(path, bytes).Read(portName, config);
}

bool ReadSettingsFile(const std::string& path, std::string& portName, DeviceConfig& config)
{
    const std::optional<std::string> bytes = ReadSmallFileIfExists(path, kLargestFile);
    if (!bytes)
        throw FileError(path, ENOENT);
    return ReadSettingsBytes(path, *bytes, portName, config);
}

void LoadSettings(const std::string& path, std::string& portName, DeviceConfig& config)
{
    try {
        ReadSettingsFile(path, portName, config);
    } catch (const StorageError&) {
        // A missing or unreadable file: every key takes its default.
        SettingsContent(path, std::nullopt).Read(portName, config);
    }
}

std::optional<std::string> ReadSettingsValue(const std::string& path, std::string_view section, const std::string& key)
{
    try {
        const std::optional<std::string> bytes = ReadSmallFileIfExists(path, kLargestFile);
        if (!bytes)
            return std::nullopt;
        const SettingsContent content(path, *bytes);
        return content.Value(section, key);
    } catch (const StorageError&) {
        return std::nullopt;
    }
}

void SaveSettings(const std::string& path, const std::string& portName, const DeviceConfig& config)
{
    const std::optional<std::string> bytes = ReadSmallFileIfExists(path, kLargestFile);
    ReplaceFile(path, SettingsContent(path, bytes).Saved(portName, config));
}

std::vector<SettingsEntry> FieldEntries(const DeviceConfig& config)
{
    std::vector<SettingsEntry> entries;
    for (const RecordField& field : RecordFields())
        entries.push_back({field.Key(), IniValueText(FieldText(field.Get(config)))});
    return entries;
}

}  // namespace tavrin
