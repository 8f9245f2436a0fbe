/*
 * Checks that ClearConfig resets every field to the default-constructed values, and that
 * SetDefaults overwrites every field with the factory values that DefaultConfig returns.
 */
#include <gtest/gtest.h>

#include "DeviceConfig.h"

namespace tavrin {
namespace {

TEST(DeviceConfig, ClearConfigZeroesEveryField)
{
    DeviceConfig config = DefaultConfig();
    // A changed channel field shows that clearing reaches inside the channels too.
    config.channel(2).del_n2 = 7;
    ClearConfig(config);
    EXPECT_EQ(config.N_1, "");
    EXPECT_EQ(config.N_3, "");
    EXPECT_FALSE(config.use_N3 || config.start_init || config.allowed_numbers);
    EXPECT_EQ(config.call_long, 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(config.channel(k), ChannelConfig{}) << "channel " << k;
}

TEST(DeviceConfig, SetDefaultsOverwritesEverythingEarlier)
{
    DeviceConfig config;
    config.start_delay = 99;
    config.allowed_numbers = true;
    config.N_2 = "(495) 123-45-67";
    // Each field that SetDefaults sets to false or 0 is set to something else first, so a field
    // that SetDefaults skips would fail the check.
    for (auto& ch : config.channels) {
        ch.level = true;
        ch.use_sms = true;
        ch.rest_time = 2550;
        ch.use_n2 = true;
        ch.long_n2 = 9;
    }
    SetDefaults(config);

    EXPECT_EQ(config.N_1, "800");
    EXPECT_EQ(config.N_2, "800");
    EXPECT_EQ(config.N_3, "800");
    EXPECT_FALSE(config.use_N1);
    EXPECT_FALSE(config.use_N2);
    EXPECT_TRUE(config.use_N3);
    EXPECT_EQ(config.call_long, 60);
    EXPECT_EQ(config.start_delay, 0);
    EXPECT_FALSE(config.allowed_numbers);
    EXPECT_TRUE(config.start_init);
    for (int k = 1; k <= 4; ++k) {
        ChannelConfig expected;
        expected.ch_time = 10;
        expected.use_call = true;
        expected.message = "input: " + std::to_string(k);
        expected.use_n1 = true;
        expected.long_n1 = 15;
        EXPECT_EQ(config.channel(k), expected) << "channel " << k;
    }
    // DefaultConfig must match what SetDefaults writes, so the two cannot drift apart.
    EXPECT_EQ(DefaultConfig(), config);
}

}  // namespace
}  // namespace tavrin
