/*
 * Walks the field table to give each field a value that differs from its default, and builds a
 * config from those values for tests that must see every field change.
 */
#include "TestRecords.h"

#include <string>

namespace tavrin::test {
namespace {

// The field's place in RecordFields(): 0 for the first.
int32_t Index(const RecordField& field) { return int32_t(&field - RecordFields().data()); }

}  // namespace

FieldValue UnlikeDefault(const RecordField& field)
{
    const FieldValue byDefault = field.Get(DefaultConfig());
    const FieldRange& range = field.Range();
    if (const bool* flag = std::get_if<bool>(&byDefault))
        return !*flag;
    if (const int32_t* number = std::get_if<int32_t>(&byDefault)) {
        const int32_t value = range.max - range.step * Index(field);
        // If the counted-down value equals the default, it steps down once more: max 100, step 1,
        // index 0 and default 100 give 99.
        return value != *number ? value : value - range.step;
    }
    std::string text = range.digitsOnly ? std::to_string(9161234500 + Index(field)) : field.Name();
    if (!range.digitsOnly && field.Channel() != 0)
        text.append(" ").append(std::to_string(field.Channel()));
    return text.substr(0, std::size_t(range.max));
}

DeviceConfig UnlikeDefaults()
{
    DeviceConfig config = DefaultConfig();
    for (const RecordField& field : RecordFields()) {
        // Only the flags of even-numbered input channels keep their defaults; every other field is
        // changed.
        const bool evenInput = field.Channel() != 0 && field.Channel() % 2 == 0;
        if (!evenInput || !std::holds_alternative<bool>(field.Get(config)))
            field.Set(config, UnlikeDefault(field));
    }
    return config;
}

}  // namespace tavrin::test
