#pragma once
// The one editable configuration of the Vorsa device. Texts hold Windows-1251
// bytes; the record itself checks and clamps nothing.

#include <array>
#include <cstdint>
#include <string>

namespace tavrin {

// The longest texts that the device keeps, counted in Windows-1251 characters: an SMS
// text, and a telephone number, which the image holds behind the country digit 7.
constexpr int kMessageLength = 15;
constexpr int kNumberLength = 17;

struct ChannelConfig {
    bool level = false;  // normal input level: true is high
    int32_t ch_time = 0;  // averaging time, ms
    int32_t send_delay = 0;  // delay before dialling and SMS, s
    int32_t rest_time = 0;  // watching restored after, s
    bool use_call = false;
    bool use_sms = false;
    std::string message;  // SMS text
    bool use_n1 = false;  // output 1
    int32_t del_n1 = 0;
    int32_t long_n1 = 0;
    bool use_n2 = false;  // output 2
    int32_t del_n2 = 0;
    int32_t long_n2 = 0;

    bool operator==(const ChannelConfig&) const = default;
};

struct DeviceConfig {
    static constexpr int kChannelCount = 4;

    std::string N_1;
    bool use_N1 = false;
    std::string N_2;
    bool use_N2 = false;
    std::string N_3;
    bool use_N3 = false;
    int32_t call_long = 0;
    int32_t start_delay = 0;
    bool allowed_numbers = false;
    bool start_init = false;
    std::array<ChannelConfig, kChannelCount> channels;  // channels[k - 1] is input k

    // Input k, numbered 1..4 as everywhere in the program.
    ChannelConfig& channel(int k) { return channels.at(k - 1); }
    const ChannelConfig& channel(int k) const { return channels.at(k - 1); }

    bool operator==(const DeviceConfig&) const = default;
};

// Every integer 0, every flag false, every text empty.
void ClearConfig(DeviceConfig& config);

// The factory defaults; the port name lives elsewhere and is not touched.
void SetDefaults(DeviceConfig& config);

DeviceConfig DefaultConfig();  // a record holding the factory defaults

// The default SMS text of input k: "input: k".
std::string DefaultMessage(int channel);

}  // namespace tavrin
