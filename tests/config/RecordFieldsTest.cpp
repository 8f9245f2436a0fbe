#include <gtest/gtest.h>

#include "RecordFields.h"

namespace tavrin {
namespace {

// A value of the field's kind that a cleared record does not hold.
FieldValue Another(const FieldValue& value)
{
    return std::visit(
        [](const auto& v) -> FieldValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v + "x";
            else if constexpr (std::is_same_v<T, bool>)
                return !v;
            else
                return v + 1;
        },
        value);
}

// Each description reaches its own field and no other: changing one field through
// it makes the record differ in that field alone.
TEST(RecordFields, EachFieldReachesItsOwnMember)
{
    const DeviceConfig cleared;
    ASSERT_EQ(RecordFields().size(), 10u + 4 * 13);
    for (const RecordField& field : RecordFields()) {
        DeviceConfig changed;
        field.Set(changed, Another(field.Get(changed)));
        const std::vector<FieldDifference> differences = DifferingFields(cleared, changed);
        ASSERT_EQ(differences.size(), 1u) << field.Key();
        EXPECT_EQ(differences[0].field, &field) << field.Key();
    }
}

TEST(RecordFields, DifferencesComeInSettingsOrderWithBothValues)
{
    const DeviceConfig file = DefaultConfig();
    DeviceConfig device = file;
    device.channel(4).ch_time = 250;
    device.N_3 = "9161234567";
    // Equal once a line feed is written as a space, but not equal in the record.
    device.channel(2).message = "input:\n2";

    const std::vector<FieldDifference> differences = DifferingFields(device, file);

    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].field->Key(), "N_3");
    EXPECT_EQ(differences[0].field->Channel(), 0);
    EXPECT_EQ(differences[0].first, FieldValue("9161234567"));
    EXPECT_EQ(differences[0].second, FieldValue("800"));
    EXPECT_EQ(differences[1].field->Key(), "channel_2 message");
    EXPECT_STREQ(differences[1].field->Name(), "message");
    EXPECT_EQ(differences[1].field->Channel(), 2);
    EXPECT_EQ(differences[2].field->Key(), "channel_4 ch_time");
    EXPECT_EQ(differences[2].first, FieldValue(int32_t(250)));
    EXPECT_EQ(differences[2].second, FieldValue(int32_t(10)));
    EXPECT_TRUE(DifferingFields(file, DefaultConfig()).empty());
}

}  // namespace
}  // namespace tavrin
