#include "TestRecords.h"

namespace tavrin::test {

DeviceConfig UnlikeDefaults()
{
    DeviceConfig config;
    config.N_1 = "9161234567";
    config.use_N1 = true;
    config.N_2 = "";
    config.use_N2 = true;
    config.N_3 = "9035550101";
    config.use_N3 = false;
    config.call_long = 45;
    config.start_delay = 7;
    config.allowed_numbers = true;
    config.start_init = false;
    for (int k = 1; k <= DeviceConfig::kChannelCount; ++k) {
        ChannelConfig& ch = config.channel(k);
        ch.level = k % 2 == 1;
        ch.ch_time = 2550 - 10 * k;
        ch.send_delay = 10 * k;
        ch.rest_time = 100 * k;
        ch.use_call = false;
        ch.use_sms = k % 2 == 1;
        ch.message = "zone " + std::to_string(k);
        ch.use_n1 = false;
        ch.del_n1 = k;
        ch.long_n1 = 255 - k;
        ch.use_n2 = true;
        ch.del_n2 = 2 * k;
        ch.long_n2 = 3 * k;
    }
    return config;
}

}  // namespace tavrin::test
