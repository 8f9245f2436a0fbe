#pragma once
// The one description of the record's fields: name, settings key, label, place on its page,
// range and control, in the order in which settings.ini and the terminal list them. A new
// field is declared in DeviceConfig.h, given its default in SetDefaults, described once
// here, and given its bytes in ConfigImage.cpp and its control on its page (TFrame3 or
// TFrame4); a test over this table fails while any of these forgets it.

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "DeviceConfig.h"

namespace tavrin {

// One field's value; the alternative held is the field's kind.
using FieldValue = std::variant<std::string, int32_t, bool>;

// The control that shows a field on its page, where the field's label and kind do not
// tell it; the compare details name and show the field by it.
enum class FieldControl {
    Labelled,  // an edit, or a check box with its own label ("да" or "нет")
    AllowedNumberRow,  // the number's edit or its unlabelled check box in a row of the allowed numbers
    LevelCombo,  // the input level's combo box, which shows the boolean as its word
};

// The values of a field that its page offers and the image carries unchanged: a number from
// min to max in steps of step; a text of min to max characters, the digits 0..9 alone when
// digitsOnly, else any Windows-1251 byte but NUL; a flag, 0 or 1.
struct FieldRange {
    int32_t min;
    int32_t max;
    int32_t step = 1;
    bool digitsOnly = false;
};

// A field of Record: DeviceConfig for the general page, ChannelConfig for an input's page.
template <class Record> struct FieldDescription {
    const char* name;  // as in the record: "call_long"
    const char* key;  // in settings.ini; in an input's field "%d" stands for the input's number
    const char* label;  // the page's text beside the field's control (UTF-8)
    std::variant<std::string Record::*, int32_t Record::*, bool Record::*> member;
    int place;  // its control's place on the page: 1 at the top, left before right
    FieldRange range;
    FieldControl control = FieldControl::Labelled;

    FieldValue Get(const Record& record) const
    {
        return std::visit([&record](auto field) { return FieldValue(record.*field); }, member);
    }

    // The value must be of the field's kind.
    void Set(Record& record, const FieldValue& value) const
    {
        std::visit(
            [&](auto field) {
                using Type = std::remove_reference_t<decltype(record.*field)>;
                record.*field = std::get<Type>(value);
            },
            member);
    }
};

using GeneralField = FieldDescription<DeviceConfig>;
using ChannelField = FieldDescription<ChannelConfig>;

// The general page's fields, in the record's order.
extern const std::span<const GeneralField> kGeneralFields;
// The fields of one input's page, in the record's order.
extern const std::span<const ChannelField> kChannelFields;

// The description of the field that member names.
template <class Record, class Type>
const FieldDescription<Record>& DescriptionOf(std::span<const FieldDescription<Record>> fields, Type Record::*member)
{
    for (const FieldDescription<Record>& field : fields)
        if (const auto* described = std::get_if<Type Record::*>(&field.member); described && *described == member)
            return field;
    throw std::invalid_argument("a field without a description");
}
template <class Type> const GeneralField& DescriptionOf(Type DeviceConfig::*member)
{
    return DescriptionOf(kGeneralFields, member);
}
template <class Type> const ChannelField& DescriptionOf(Type ChannelConfig::*member)
{
    return DescriptionOf(kChannelFields, member);
}

// One field of a whole record: a general field, or a field of input 1..4.
class RecordField {
public:
    RecordField(const GeneralField& field);
    RecordField(const ChannelField& field, int channel);

    const char* Name() const;
    const std::string& Key() const { return key_; }  // e.g. "channel_2 ch_time"
    const char* Label() const;
    int Place() const;
    const FieldRange& Range() const;
    FieldControl Control() const;
    int Channel() const { return channel_; }  // 0 for the general page, else the input's page

    FieldValue Get(const DeviceConfig& config) const;
    void Set(DeviceConfig& config, const FieldValue& value) const;

private:
    std::variant<const GeneralField*, const ChannelField*> field_;
    int channel_;
    std::string key_;
};

// The record's fields: the general ones, then those of input 1, ..., input 4.
const std::vector<RecordField>& RecordFields();

struct FieldDifference {
    const RecordField* field;
    FieldValue first;
    FieldValue second;
};

// The fields whose values differ between the two records, in the order of RecordFields.
std::vector<FieldDifference> DifferingFields(const DeviceConfig& first, const DeviceConfig& second);

}  // namespace tavrin
