/*
 * Builds the empty record and the factory-default record.
 */
#include "DeviceConfig.h"

namespace tavrin {

void ClearConfig(DeviceConfig& config) { config = DeviceConfig{}; }

std::string DefaultMessage(int channel) { return "input: " + std::to_string(channel); }

void SetDefaults(DeviceConfig& config)
{
    // Clearing first leaves every field not named below at 0, false or empty, such as use_sms,
    // del_n1 and all of output 2.
    ClearConfig(config);
    config.N_1 = config.N_2 = config.N_3 = "800";
    config.use_N3 = true;
    config.call_long = 60;
    config.start_init = true;
    for (int k = 1; k <= DeviceConfig::kChannelCount; ++k) {
        ChannelConfig& ch = config.channel(k);
        ch.ch_time = 10;
        ch.use_call = true;
        // Input 3 gets "input: 3".
        ch.message = DefaultMessage(k);
        ch.use_n1 = true;
        ch.long_n1 = 15;
    }
}

DeviceConfig DefaultConfig()
{
    DeviceConfig config;
    SetDefaults(config);
    return config;
}

}  // namespace tavrin
