/*
 * Converts a DeviceConfig to and from the fixed byte image stored in the device, and computes and
 * checks that image's CRC. Each field sits at a position given by a function of the channel k or
 * the number j. MakeArray fills unused bytes with 0xFF, writes every field, then stores the CRC of
 * all bytes before kImageCrcOffset, and ReadArray decodes the same positions back. Times are kept
 * in tens, phone numbers as packed decimal digits, and messages as zero-ended byte strings.
 */
#include "ConfigImage.h"

#include <algorithm>
#include <string>

#include "Crc16.h"

namespace tavrin {
namespace {

// Byte positions; k is the channel 1..4, j the number 1..3.
constexpr std::size_t kLevels = 0;
// For k 1..4 these give bytes 1..4, 5..8, 9..12, 13..16, 17..20 and 21..24; byte 0 holds one level
// bit per channel.
constexpr std::size_t ChTime(int k) { return k; }
constexpr std::size_t DelN1(int k) { return 4 + k; }
constexpr std::size_t LongN1(int k) { return 8 + k; }
constexpr std::size_t DelN2(int k) { return 12 + k; }
constexpr std::size_t LongN2(int k) { return 16 + k; }
constexpr std::size_t ChannelFlags(int k) { return 20 + k; }
// Message(k) starts at 25, 40, 55 and 70, and Number(j) at 89, 98 and 107, after the length bytes
// 86..88; RestTime and SendDelay fill 117..124.
constexpr std::size_t Message(int k) { return 15 * k + 10; }
constexpr std::size_t kCallLong = 85;
constexpr std::size_t NumberLength(int j) { return 85 + j; }
constexpr std::size_t Number(int j) { return 9 * j + 80; }
constexpr std::size_t kGeneralFlags = 116;
constexpr std::size_t RestTime(int k) { return 116 + k; }
constexpr std::size_t SendDelay(int k) { return 120 + k; }
constexpr std::size_t kStartDelay = 125;

constexpr std::size_t kMessageField = kMessageLength;
constexpr std::size_t kMaxDigits = kNumberLength + 1;  // the country digit 7 first
constexpr std::size_t kNumberField = kMaxDigits / 2;  // two digits a byte

// Channel flag bits.
constexpr uint8_t kUseSms = 1 << 0, kUseCall = 1 << 1, kUseN1 = 1 << 2, kUseN2 = 1 << 3;
// General flag bits.
constexpr uint8_t kAllowedNumbers = 1 << 0, kUseNumber1 = 1 << 1, kUseNumber2 = 1 << 2, kUseNumber3 = 1 << 3,
                  kStartInit = 1 << 4;

// Keeps the low eight bits, so out-of-range values wrap: 300 becomes 44 and -1 becomes 255.
uint8_t Low8(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF); }
uint8_t Flag(bool on, uint8_t bit) { return on ? bit : 0; }
bool Has(uint8_t byte, uint8_t bit) { return (byte & bit) != 0; }

void PutMessage(const std::string& text, uint8_t* field)
{
    // Longer texts are cut to the field's size, and a terminating zero is written only when there
    // is room, so a full-length message has none.
    std::size_t n = text.size() < kMessageField ? text.size() : kMessageField;
    for (std::size_t i = 0; i < n; ++i)
        field[i] = static_cast<uint8_t>(text[i]);
    if (n < kMessageField)
        field[n] = 0x00;
}

std::string GetMessage(const uint8_t* field)
{
    std::string text;
    for (std::size_t i = 0; i < kMessageField && field[i] != 0x00; ++i)
        text += static_cast<char>(field[i]);
    return text;
}

// The country digit 7, then the decimal digits of the number text.
void PutNumber(const std::string& number, uint8_t* length, uint8_t* field)
{
    // Non-digits are skipped and digits past kMaxDigits are dropped: "912-34" becomes "791234".
    std::string digits = "7";
    for (char c : number)
        if (c >= '0' && c <= '9' && digits.size() < kMaxDigits)
            digits += c;
    // An odd digit count fills the last low nibble with 0xF: "791" packs as 0x79, 0x1F with a
    // length of 2.
    std::size_t bytes = (digits.size() + 1) / 2;
    for (std::size_t i = 0; i < bytes; ++i) {
        uint8_t high = static_cast<uint8_t>(digits[2 * i] - '0');
        uint8_t low = 2 * i + 1 < digits.size() ? static_cast<uint8_t>(digits[2 * i + 1] - '0') : 0xF;
        field[i] = static_cast<uint8_t>(high << 4 | low);
    }
    *length = static_cast<uint8_t>(bytes);
}

// Each byte gives its high nibble in decimal (10..15 as two characters), then its
// low nibble if that is a digit; the first character, the country code, is dropped.
std::string GetNumber(uint8_t length, const uint8_t* field)
{
    std::size_t bytes = length < kNumberField ? length : kNumberField;
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        // High nibbles print in decimal, so 0xF would print as "15"; low nibbles above 9, such as
        // the 0xF filler, are dropped. Thus 0x79, 0x1F gives "791", which becomes "91" once the
        // country digit is removed.
        text += std::to_string(field[i] >> 4);
        uint8_t low = field[i] & 0x0F;
        if (low <= 9)
            text += static_cast<char>('0' + low);
    }
    return text.empty() ? text : text.substr(1);
}

}  // namespace

uint16_t ImageCrc(const ConfigImage& image) { return Crc16(image.data(), kImageCrcOffset); }

bool ImageCrcMatches(const ConfigImage& image) { return GetCrc(image.data() + kImageCrcOffset) == ImageCrc(image); }

// Bytes from kImageCrcOffset on are not compared, so a differing stored CRC alone does not make
// two images differ.
bool SameConfiguration(const ConfigImage& a, const ConfigImage& b)
{
    return std::equal(a.begin(), a.begin() + kImageCrcOffset, b.begin());
}

ConfigImage MakeArray(const DeviceConfig& config)
{
    ConfigImage image;
    // Bytes that no field writes keep 0xFF; byte 0 is cleared first because the level bits are
    // ORed into it.
    image.fill(0xFF);
    image[kLevels] = 0;
    for (int k = 1; k <= DeviceConfig::kChannelCount; ++k) {
        const ChannelConfig& ch = config.channel(k);
        image[kLevels] |= Flag(ch.level, static_cast<uint8_t>(1 << (k - 1)));
        // Times are stored in tens and truncated: 250 and 255 both become 25, which reads back as
        // 250.
        image[ChTime(k)] = Low8(ch.ch_time / 10);
        image[DelN1(k)] = Low8(ch.del_n1);
        image[LongN1(k)] = Low8(ch.long_n1);
        image[DelN2(k)] = Low8(ch.del_n2);
        image[LongN2(k)] = Low8(ch.long_n2);
        image[ChannelFlags(k)] =
            Flag(ch.use_sms, kUseSms) | Flag(ch.use_call, kUseCall) | Flag(ch.use_n1, kUseN1) | Flag(ch.use_n2, kUseN2);
        image[RestTime(k)] = Low8(ch.rest_time / 10);
        image[SendDelay(k)] = Low8(ch.send_delay);
        PutMessage(ch.message, &image[Message(k)]);
    }
    image[kCallLong] = Low8(config.call_long);
    image[kStartDelay] = Low8(config.start_delay);
    const std::string* numbers[] = {&config.N_1, &config.N_2, &config.N_3};
    for (int j = 1; j <= 3; ++j)
        PutNumber(*numbers[j - 1], &image[NumberLength(j)], &image[Number(j)]);
    image[kGeneralFlags] = Flag(config.allowed_numbers, kAllowedNumbers) | Flag(config.use_N1, kUseNumber1) |
        Flag(config.use_N2, kUseNumber2) | Flag(config.use_N3, kUseNumber3) | Flag(config.start_init, kStartInit);
    // The CRC is taken last, once every field byte is in place.
    PutCrc(ImageCrc(image), &image[kImageCrcOffset]);
    return image;
}

void ReadArray(const ConfigImage& image, DeviceConfig& config)
{
    // No CRC check happens here; ImageCrcMatches does that separately.
    for (int k = 1; k <= DeviceConfig::kChannelCount; ++k) {
        ChannelConfig& ch = config.channel(k);
        ch.level = Has(image[kLevels], static_cast<uint8_t>(1 << (k - 1)));
        ch.ch_time = image[ChTime(k)] * 10;
        ch.del_n1 = image[DelN1(k)];
        ch.long_n1 = image[LongN1(k)];
        ch.del_n2 = image[DelN2(k)];
        ch.long_n2 = image[LongN2(k)];
        uint8_t flags = image[ChannelFlags(k)];
        ch.use_sms = Has(flags, kUseSms);
        ch.use_call = Has(flags, kUseCall);
        ch.use_n1 = Has(flags, kUseN1);
        ch.use_n2 = Has(flags, kUseN2);
        ch.rest_time = image[RestTime(k)] * 10;
        ch.send_delay = image[SendDelay(k)];
        ch.message = GetMessage(&image[Message(k)]);
    }
    config.call_long = image[kCallLong];
    config.start_delay = image[kStartDelay];
    std::string* numbers[] = {&config.N_1, &config.N_2, &config.N_3};
    for (int j = 1; j <= 3; ++j)
        *numbers[j - 1] = GetNumber(image[NumberLength(j)], &image[Number(j)]);
    uint8_t flags = image[kGeneralFlags];
    config.allowed_numbers = Has(flags, kAllowedNumbers);
    config.use_N1 = Has(flags, kUseNumber1);
    config.use_N2 = Has(flags, kUseNumber2);
    config.use_N3 = Has(flags, kUseNumber3);
    config.start_init = Has(flags, kStartInit);
}

}  // namespace tavrin
