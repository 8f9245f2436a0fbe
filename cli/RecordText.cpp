/*
 * Renders a device configuration as settings lines, as a JSON object, or as the fields in which it
 * differs from another configuration, passing each stored text through Cp1251ToUtf8 on the way
 * out. JSON members come from the field description tables, so their names and order follow those
 * tables.
 */
#include "RecordText.h"

#include "Cp1251.h"
#include "JsonWriter.h"
#include "RecordFields.h"
#include "SettingsFile.h"

namespace tavrin::cli {
namespace {

// The members of one JSON object, named after the fields of one record.
template <class Record>
void WriteMembers(std::span<const FieldDescription<Record>> fields, const Record& record, JsonWriter& json)
{
    for (const FieldDescription<Record>& field : fields) {
        json.Key(field.name);
        // Each field's value is a variant: strings go through Cp1251ToUtf8, bools become JSON
        // booleans, and every other alternative is written as a number.
        std::visit(
            [&json](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    json.String(Cp1251ToUtf8(value));
                else if constexpr (std::is_same_v<T, bool>)
                    json.Bool(value);
                else
                    json.Number(value);
            },
            field.Get(record));
    }
}

}  // namespace

void WriteSettingsLines(const DeviceConfig& config, std::ostream& out)
{
    out << "[Fields]\n";
    for (const SettingsEntry& entry : FieldEntries(config))
        out << entry.key << '=' << Cp1251ToUtf8(entry.value) << '\n';
}

void WriteRecordJson(const DeviceConfig& config, std::ostream& out)
{
    JsonWriter json(out);
    json.BeginObject();
    WriteMembers(kGeneralFields, config, json);
    // Channels follow the general members as one array, one object per channel, in the order
    // config.channels holds them.
    json.Key("channels");
    json.BeginArray();
    for (const ChannelConfig& channel : config.channels) {
        json.BeginObject();
        WriteMembers(kChannelFields, channel, json);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteDifferences(const DeviceConfig& device, const DeviceConfig& file, std::ostream& out)
{
    const std::vector<FieldDifference> differences = DifferingFields(device, file);
    for (const FieldDifference& difference : differences)
        out << difference.field->Key() << ": device \"" << Cp1251ToUtf8(SettingsValue(difference.first))
            << "\", file \"" << Cp1251ToUtf8(SettingsValue(difference.second)) << "\"\n";
    // Two images can differ in bytes that no field reads, so an empty list still gets a line.
    if (differences.empty())
        out << "(no field differs: the images differ only in bits or filler bytes that hold no field)\n";
}

}  // namespace tavrin::cli
