#include "RecordText.h"

#include "Cp1251.h"
#include "JsonWriter.h"
#include "SettingsFile.h"

namespace tavrin::cli {

void WriteSettingsLines(const DeviceConfig& config, std::ostream& out)
{
    for (const SettingsEntry& entry : FieldEntries(config))
        out << entry.key << '=' << Cp1251ToUtf8(entry.value) << '\n';
}

void WriteRecordJson(const DeviceConfig& config, std::ostream& out)
{
    JsonWriter json(out);
    const auto text = [&json](const char* key, const std::string& cp1251) {
        json.Key(key);
        json.String(Cp1251ToUtf8(cp1251));
    };
    const auto flag = [&json](const char* key, bool value) {
        json.Key(key);
        json.Bool(value);
    };
    const auto number = [&json](const char* key, int32_t value) {
        json.Key(key);
        json.Number(value);
    };

    json.BeginObject();
    text("N_1", config.N_1);
    flag("use_N1", config.use_N1);
    text("N_2", config.N_2);
    flag("use_N2", config.use_N2);
    text("N_3", config.N_3);
    flag("use_N3", config.use_N3);
    number("call_long", config.call_long);
    number("start_delay", config.start_delay);
    flag("allowed_numbers", config.allowed_numbers);
    flag("start_init", config.start_init);
    json.Key("channels");
    json.BeginArray();
    for (const ChannelConfig& channel : config.channels) {
        json.BeginObject();
        flag("level", channel.level);
        number("ch_time", channel.ch_time);
        number("send_delay", channel.send_delay);
        number("rest_time", channel.rest_time);
        flag("use_call", channel.use_call);
        flag("use_sms", channel.use_sms);
        text("message", channel.message);
        flag("use_n1", channel.use_n1);
        number("del_n1", channel.del_n1);
        number("long_n1", channel.long_n1);
        flag("use_n2", channel.use_n2);
        number("del_n2", channel.del_n2);
        number("long_n2", channel.long_n2);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

std::vector<FieldDifference> DifferingFields(const DeviceConfig& device, const DeviceConfig& file)
{
    const std::vector<SettingsEntry> deviceEntries = FieldEntries(device);
    const std::vector<SettingsEntry> fileEntries = FieldEntries(file);
    std::vector<FieldDifference> differences;
    for (std::size_t i = 0; i < deviceEntries.size() && i < fileEntries.size(); ++i) {
        if (deviceEntries[i].value != fileEntries[i].value)
            differences.push_back(
                {deviceEntries[i].key, Cp1251ToUtf8(deviceEntries[i].value), Cp1251ToUtf8(fileEntries[i].value)});
    }
    return differences;
}

}  // namespace tavrin::cli
