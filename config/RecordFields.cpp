/*
 * Holds one table for the general fields and one table for the fields of an input, and wraps each
 * entry as a RecordField that carries either a general or an input description plus the input
 * number. A RecordField reaches the record through the description's member pointer, choosing the
 * input by its number. RecordFields flattens the tables into the full ordered list once, and
 * DifferingFields walks that list, comparing two records field by field.
 */
#include "RecordFields.h"

namespace tavrin {

namespace {

// The ranges that the pages' controls offer.
constexpr FieldRange kFlag{0, 1};
constexpr FieldRange kSeconds{0, 255};
// Averaging runs from 10 to 2550 ms in steps of 10, and the rearm time from 0 to 2550 s, also in
// steps of 10.
constexpr FieldRange kAveragingMs{10, 2550, 10};
constexpr FieldRange kRearmSeconds{0, 2550, 10};
// A number holds up to kNumberLength digits and nothing else, and a message holds up to
// kMessageLength characters.
constexpr FieldRange kTelephone{0, kNumberLength, 1, true};
constexpr FieldRange kMessage{0, kMessageLength};

// Replaces only the first "%d", so "channel_%d level" with 3 gives "channel_3 level"; a pattern
// without "%d" is returned unchanged.
std::string WithChannel(std::string pattern, int channel)
{
    const std::size_t at = pattern.find("%d");
    if (at != std::string::npos)
        pattern.replace(at, 2, std::to_string(channel));
    return pattern;
}

}  // namespace

// The general page shows, top to bottom: the inactivity time, the initialisation switch, the
// allowed numbers in reverse (its row "1" holds N_3), the call's length, the control switch.
const GeneralField kGeneralTable[] = {
    {"N_1", "N_1", "3", &DeviceConfig::N_1, 7, kTelephone, FieldControl::AllowedNumberRow},
    {"use_N1", "use_N1", "3", &DeviceConfig::use_N1, 8, kFlag, FieldControl::AllowedNumberRow},
    {"N_2", "N_2", "2", &DeviceConfig::N_2, 5, kTelephone, FieldControl::AllowedNumberRow},
    {"use_N2", "use_N2", "2", &DeviceConfig::use_N2, 6, kFlag, FieldControl::AllowedNumberRow},
    {"N_3", "N_3", "1", &DeviceConfig::N_3, 3, kTelephone, FieldControl::AllowedNumberRow},
    {"use_N3", "use_N3", "1", &DeviceConfig::use_N3, 4, kFlag, FieldControl::AllowedNumberRow},
    {"call_long", "call_long", "Длительность вызова(с): ", &DeviceConfig::call_long, 9, kSeconds},
    {"start_delay", "start_delay", "Время неактивного состояния  при включении, с:", &DeviceConfig::start_delay, 1,
        kSeconds},
    {"allowed_numbers", "allowed numbers", "Управление только с разрешенных телефонов", &DeviceConfig::allowed_numbers,
        10, kFlag},
    {"start_init", "start init", "Инициализация при включении", &DeviceConfig::start_init, 2, kFlag},
};
const std::span<const GeneralField> kGeneralFields = kGeneralTable;

// An input's page shows its fields in the record's order.
const ChannelField kChannelTable[] = {
    {"level", "channel_%d level", "Уровень на входе (норма):", &ChannelConfig::level, 1, kFlag,
        FieldControl::LevelCombo},
    {"ch_time", "channel_%d ch_time", "Время усреднения состояния датчика, мс:", &ChannelConfig::ch_time, 2,
        kAveragingMs},
    {"send_delay", "channel_%d send_delay", "Задержка перед дозвоном и отпр. SMS, с:", &ChannelConfig::send_delay, 3,
        kSeconds},
    {"rest_time", "channel_%d rest_time", "Восстановление наблюдения после, с:", &ChannelConfig::rest_time, 4,
        kRearmSeconds},
    {"use_call", "channel_%d use_call", "Использовать дозвон", &ChannelConfig::use_call, 5, kFlag},
    {"use_sms", "channel_%d use_sms", "Отправлять SMS", &ChannelConfig::use_sms, 6, kFlag},
    {"message", "channel_%d message", "Текст сообщения (не более 15 символов): ", &ChannelConfig::message, 7, kMessage},
    {"use_n1", "channel_%d use_n1", "Использовать сигнал 1", &ChannelConfig::use_n1, 8, kFlag},
    {"del_n1", "channel_%d del_n1", "Задержка перед включением сигнала 1, с:", &ChannelConfig::del_n1, 9, kSeconds},
    {"long_n1", "channel_%d long_n1", "Длительность сигнала 1, с:", &ChannelConfig::long_n1, 10, kSeconds},
    {"use_n2", "channel_%d use_n2", "Использовать сигнал 2", &ChannelConfig::use_n2, 11, kFlag},
    {"del_n2", "channel_%d del_n2", "Задержка перед включением сигнала 2, с:", &ChannelConfig::del_n2, 12, kSeconds},
    {"long_n2", "channel_%d long_n2", "Длительность сигнала 2, с:", &ChannelConfig::long_n2, 13, kSeconds},
};
// This span's order is the order within each input in RecordFields.
const std::span<const ChannelField> kChannelFields = kChannelTable;

// A general field has input 0 and keeps its key as written in the table.
RecordField::RecordField(const GeneralField& field) : field_(&field), channel_(0), key_(field.key) { }

RecordField::RecordField(const ChannelField& field, int channel)
    : field_(&field), channel_(channel), key_(WithChannel(field.key, channel))
{
}

const char* RecordField::Name() const
{
    // Both description types have the same members, so one generic lambda serves either
    // alternative.
    return std::visit([](const auto* field) { return field->name; }, field_);
}

const char* RecordField::Label() const
{
    return std::visit([](const auto* field) { return field->label; }, field_);
}

int RecordField::Place() const
{
    return std::visit([](const auto* field) { return field->place; }, field_);
}

const FieldRange& RecordField::Range() const
{
    return std::visit([](const auto* field) -> const FieldRange& { return field->range; }, field_);
}

FieldControl RecordField::Control() const
{
    return std::visit([](const auto* field) { return field->control; }, field_);
}

FieldValue RecordField::Get(const DeviceConfig& config) const
{
    if (const auto* general = std::get_if<const GeneralField*>(&field_))
        return (*general)->Get(config);
    // channel() uses at(k - 1), so an input outside 1..4 throws std::out_of_range instead of
    // reading past the array.
    return std::get<const ChannelField*>(field_)->Get(config.channel(channel_));
}

void RecordField::Set(DeviceConfig& config, const FieldValue& value) const
{
    // The description's Set uses std::get, which throws std::bad_variant_access when value is not
    // of the field's kind.
    if (const auto* general = std::get_if<const GeneralField*>(&field_))
        (*general)->Set(config, value);
    else
        std::get<const ChannelField*>(field_)->Set(config.channel(channel_), value);
}

const std::vector<RecordField>& RecordFields()
{
    // Built on the first call; with 10 general fields and 13 per input, the list holds 10 + 4 × 13
    // = 62 fields, and the FieldDifference pointers into it stay valid for the program's life.
    static const std::vector<RecordField> fields = [] {
        // Each GeneralField converts to a RecordField through the one-argument constructor.
        std::vector<RecordField> fields(kGeneralFields.begin(), kGeneralFields.end());
        for (int k = 1; k <= DeviceConfig::kChannelCount; ++k)
            for (const ChannelField& field : kChannelFields)
                fields.emplace_back(field, k);
        return fields;
    }();
    return fields;
}

std::vector<FieldDifference> DifferingFields(const DeviceConfig& first, const DeviceConfig& second)
{
    std::vector<FieldDifference> differences;
    for (const RecordField& field : RecordFields()) {
        FieldValue a = field.Get(first);
        FieldValue b = field.Get(second);
        // For a given field both values hold the same alternative, so this compares the values
        // themselves.
        if (a != b)
            differences.push_back({&field, std::move(a), std::move(b)});
    }
    return differences;
}

}  // namespace tavrin
