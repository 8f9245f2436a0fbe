/*
 * Checks the encoding between DeviceConfig and its fixed-size byte image: MakeArray writes a
 * record into the image and ReadArray fills a record back from it. The CRC is held in the last two
 * bytes, high byte first; ImageCrcMatches checks it, and SameConfiguration compares two images
 * while ignoring it. kDefaultImage fixes every offset of the layout, and the rest of the tests
 * follow single fields through those offsets: bit positions, wrapping to 8 bits, times kept in
 * tens, packed phone numbers and 15-byte messages. Last comes a seeded round trip over every field
 * that RecordFields lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ConfigImage.h"
#include "Crc16.h"
#include "RecordFields.h"

namespace tavrin {
namespace {

// The image of the factory defaults, field by field.
// clang-format off
const ConfigImage kDefaultImage = {
    0x00,                                            // 0: levels of inputs 1..4, all low
    0x01, 0x01, 0x01, 0x01,                          // 1..4: ch_time / 10
    0x00, 0x00, 0x00, 0x00,                          // 5..8: del_n1
    0x0F, 0x0F, 0x0F, 0x0F,                          // 9..12: long_n1 = 15
    0x00, 0x00, 0x00, 0x00,                          // 13..16: del_n2
    0x00, 0x00, 0x00, 0x00,                          // 17..20: long_n2
    0x06, 0x06, 0x06, 0x06,                          // 21..24: flags: use_call | use_n1
    'i', 'n', 'p', 'u', 't', ':', ' ', '1', 0x00,    // 25..39: message 1, terminator,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,              //         then 0xFF
    'i', 'n', 'p', 'u', 't', ':', ' ', '2', 0x00,    // 40..54: message 2
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    'i', 'n', 'p', 'u', 't', ':', ' ', '3', 0x00,    // 55..69: message 3
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    'i', 'n', 'p', 'u', 't', ':', ' ', '4', 0x00,    // 70..84: message 4
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x3C,                                            // 85: call_long = 60
    0x02, 0x02, 0x02,                                // 86..88: number lengths
    0x78, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 89..97: "7800"
    0x78, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 98..106
    0x78, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 107..115
    0x18,                                            // 116: use_N3 | start_init
    0x00, 0x00, 0x00, 0x00,                          // 117..120: rest_time / 10
    0x00, 0x00, 0x00, 0x00,                          // 121..124: send_delay
    0x00,                                            // 125: start_delay
    0x52, 0x34,                                      // 126..127: CRC, high byte first
};
// clang-format on

TEST(Crc16, CheckValueOfTheMODBUSVariant)
{
    const char* text = "123456789";
    // "123456789" is the standard check input, and 0x4B37 is the check value of CRC-16/MODBUS;
    // with no bytes the result is the initial value 0xFFFF.
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(text), 9), 0x4B37);
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
}

TEST(Crc16, StoredHighByteFirst)
{
    uint8_t bytes[2];
    PutCrc(0x5234, bytes);
    EXPECT_EQ(bytes[0], 0x52);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(GetCrc(bytes), 0x5234);
}

TEST(ConfigImage, DefaultsEncodeToTheGoldenImage)
{
    const ConfigImage image = MakeArray(DefaultConfig());
    // Compares byte by byte, so a failure names the offset that changed instead of just reporting
    // two unequal arrays.
    for (std::size_t i = 0; i < kImageSize; ++i)
        EXPECT_EQ(image[i], kDefaultImage[i]) << "byte " << i;
    EXPECT_TRUE(ImageCrcMatches(image));
}

TEST(ConfigImage, GoldenImageDecodesToTheDefaults)
{
    // N_1 is filled first to show that ReadArray overwrites each field and does not merge with
    // what the record already held.
    DeviceConfig config;
    config.N_1 = "garbage";
    ReadArray(kDefaultImage, config);
    EXPECT_EQ(config, DefaultConfig());
}

TEST(ConfigImage, ZeroImageDecodesToTheClearedRecord)
{
    ConfigImage zeros{};
    DeviceConfig config = DefaultConfig();
    ReadArray(zeros, config);
    EXPECT_EQ(config, DeviceConfig{});
}

TEST(ConfigImage, WrongCrcDecodesLikeAnyOther)
{
    ConfigImage image = kDefaultImage;
    image[126] ^= 0xFF;
    DeviceConfig config;
    // ReadArray decodes without checking the CRC, so a caller that needs to reject a corrupt image
    // must call ImageCrcMatches itself.
    ReadArray(image, config);
    EXPECT_EQ(config, DefaultConfig());
    EXPECT_FALSE(ImageCrcMatches(image));
}

TEST(ConfigImage, SameConfigurationWeighsEveryByteButTheCrc)
{
    ConfigImage otherCrc = kDefaultImage;
    otherCrc[126] ^= 0xFF;
    otherCrc[127] ^= 0x01;
    EXPECT_TRUE(SameConfiguration(kDefaultImage, otherCrc));
    // Offsets 0 and 125 are the first and last bytes before the CRC, so they bound the range that
    // SameConfiguration compares.
    for (const std::size_t offset : {std::size_t{0}, std::size_t{125}}) {
        ConfigImage otherByte = kDefaultImage;
        otherByte[offset] ^= 0x01;
        EXPECT_FALSE(SameConfiguration(kDefaultImage, otherByte)) << "byte " << offset;
    }
}

TEST(ConfigImage, FlagBitsFollowTheImageOrderNotTheRecordOrder)
{
    DeviceConfig config;
    config.channel(3).use_sms = true;  // bit 0
    config.channel(3).use_n2 = true;  // bit 3
    config.channel(4).level = true;  // byte 0 bit 3
    config.allowed_numbers = true;  // bit 0
    config.use_N1 = true;  // bit 1
    const ConfigImage image = MakeArray(config);
    // Channel 3's flags are at 21 + 2: use_sms is bit 0 and use_n2 is bit 3, giving 0x01 | 0x08 =
    // 0x09.
    EXPECT_EQ(image[23], 0x09);
    // The level of channel k is bit k-1 of byte 0, so channel 4 gives 0x08.
    EXPECT_EQ(image[0], 0x08);
    // allowed_numbers is bit 0 and use_N1 is bit 1 of byte 116, giving 0x03.
    EXPECT_EQ(image[116], 0x03);
}

struct ValueCase {
    const char* name;
    int32_t value;
    uint8_t stored;
};

class LowEightBits : public ::testing::TestWithParam<ValueCase> { };

// No value is clamped: the image keeps the low 8 bits of the two's complement.
TEST_P(LowEightBits, CallLongAndChannelTimes)
{
    DeviceConfig config;
    config.call_long = GetParam().value;
    // ch_time is stored divided by 10, so multiplying by 10 puts the same value as call_long into
    // image[2]; for example 300 gives 300 - 256 = 44, and -1 gives 0xFF.
    config.channel(2).ch_time = GetParam().value * 10;
    const ConfigImage image = MakeArray(config);
    EXPECT_EQ(image[85], GetParam().stored);
    EXPECT_EQ(image[2], GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(ConfigImage, LowEightBits,
    ::testing::Values(ValueCase{"Zero", 0, 0}, ValueCase{"Max", 255, 255}, ValueCase{"Wraps300", 300, 44},
        ValueCase{"MinusOne", -1, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigImage, TimesAreTruncatedToTensOnTheWay)
{
    DeviceConfig config;
    config.channel(1).ch_time = 15;
    config.channel(1).rest_time = 2555;
    config.channel(2).ch_time = 5;
    ConfigImage image = MakeArray(config);
    // 15 / 10 truncates to 1, and 5 / 10 to 0, so the image does not round.
    EXPECT_EQ(image[1], 1);
    // rest_time 2555 gives 255 at offset 117, and it decodes to 255 * 10 = 2550, so the last 5 is
    // lost.
    EXPECT_EQ(image[117], 255);
    EXPECT_EQ(image[2], 0);
    ReadArray(image, config);
    EXPECT_EQ(config.channel(1).ch_time, 10);
    EXPECT_EQ(config.channel(1).rest_time, 2550);
}

struct NumberCase {
    const char* name;
    std::string text;
    std::vector<uint8_t> field;  // used bytes; the rest of the field is 0xFF
    std::string decoded;
};

class NumberField : public ::testing::TestWithParam<NumberCase> { };

TEST_P(NumberField, PacksTheCountryDigitAndTheDigitsOnly)
{
    const NumberCase& c = GetParam();
    DeviceConfig config;
    config.N_2 = c.text;
    ConfigImage image = MakeArray(config);
    // N_2's length byte at 87 counts the packed bytes that are used, not the digits.
    EXPECT_EQ(image[87], c.field.size());
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(image[98 + i], i < c.field.size() ? c.field[i] : 0xFF) << "field byte " << i;
    ReadArray(image, config);
    EXPECT_EQ(config.N_2, c.decoded);
}

// Packing starts with the nibble 7 and then the digits, padded with F when the count of nibbles is
// odd: "12" becomes 7,1,2,F, that is 0x71 0x2F; "" becomes 0x7F; ten digits give 11 nibbles plus
// F, that is 6 bytes. Seventeen digits fill all nine bytes, and any further digits are dropped.
INSTANTIATE_TEST_SUITE_P(ConfigImage, NumberField,
    ::testing::Values(NumberCase{"Default", "800", {0x78, 0x00}, "800"},
        NumberCase{"OddDigitCount", "12", {0x71, 0x2F}, "12"}, NumberCase{"Empty", "", {0x7F}, ""},
        NumberCase{"PunctuationDropped", "(495) 123-45 67", {0x74, 0x95, 0x12, 0x34, 0x56, 0x7F}, "4951234567"},
        NumberCase{"SeventeenDigitsFit", "12345678901234567", {0x71, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45, 0x67},
            "12345678901234567"},
        NumberCase{"ExcessDigitsCut", "1234567890123456789", {0x71, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45, 0x67},
            "12345678901234567"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeNumberCase {
    const char* name;
    uint8_t length;
    std::vector<uint8_t> field;
    std::string decoded;
};

class NumberDecoding : public ::testing::TestWithParam<DecodeNumberCase> { };

TEST_P(NumberDecoding, HighNibbleInDecimalLowNibbleIfADigit)
{
    const DecodeNumberCase& c = GetParam();
    ConfigImage image;
    // The filler 0xFF makes each nibble after the used bytes a non-digit, so only the length and
    // the copied bytes decide N_1.
    image.fill(0xFF);
    image[86] = c.length;
    std::copy(c.field.begin(), c.field.end(), image.begin() + 89);
    DeviceConfig config;
    ReadArray(image, config);
    EXPECT_EQ(config.N_1, c.decoded);
}

// The trace for 0x12 0x3F with length 2 gives "1","2","3" with F skipped, and dropping the first
// character leaves "23"; 0xA5 gives "10","5", so "105" becomes "05".
INSTANTIATE_TEST_SUITE_P(ConfigImage, NumberDecoding,
    ::testing::Values(DecodeNumberCase{"FirstDigitDroppedWhateverItIs", 2, {0x12, 0x3F}, "23"},
        DecodeNumberCase{"HighNibbleAboveNineGivesTwoCharacters", 1, {0xA5}, "05"},
        DecodeNumberCase{"ZeroLengthIsEmpty", 0, {0x78}, ""},
        // A length above 9 reads the nine bytes of the field and no further.
        DecodeNumberCase{"LengthAboveNineStopsAtTheField", 200, {0x71, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
            "11111111111111111"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigImage, MessageOfFifteenFillsItsFieldAndTheNextFollows)
{
    DeviceConfig config;
    config.channel(1).message = "ABCDEFGHIJKLMNO";
    config.channel(2).message = "x";
    ConfigImage image = MakeArray(config);
    // Message fields are 15 bytes each, at 25, 40, 55 and 70; a message of 15 characters gets no
    // terminator, and decoding stops at the field's end.
    EXPECT_EQ(std::string(image.begin() + 25, image.begin() + 40), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(image[40], 'x');
    EXPECT_EQ(image[41], 0x00);
    ReadArray(image, config);
    EXPECT_EQ(config.channel(1).message, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(config.channel(2).message, "x");
}

TEST(ConfigImage, LongerMessageKeepsItsFirstFifteenBytes)
{
    DeviceConfig config;
    config.channel(4).message = "0123456789ABCDEFGHIJ";
    config.call_long = 77;
    ConfigImage image = MakeArray(config);
    EXPECT_EQ(std::string(image.begin() + 70, image.begin() + 85), "0123456789ABCDE");
    // Bytes after the fifteenth are cut off instead of overflowing into call_long at 85.
    EXPECT_EQ(image[85], 77);  // the next field is untouched
}

TEST(ConfigImage, EmptyMessageIsATerminatorAndFiller)
{
    DeviceConfig config;
    ConfigImage image = MakeArray(config);
    // A record built with DeviceConfig has empty messages, and channel 3's field at 55..69 holds a
    // NUL followed by 0xFF filler.
    EXPECT_EQ(image[55], 0x00);
    for (int i = 56; i < 70; ++i)
        EXPECT_EQ(image[i], 0xFF) << i;
}

TEST(ConfigImage, BytesAfterATerminatorAreIgnored)
{
    ConfigImage image = kDefaultImage;
    image[25] = 'h';
    image[26] = 0x00;
    image[27] = 'z';
    DeviceConfig config;
    ReadArray(image, config);
    // Decoding stops at the first NUL, so the 'z' and the bytes after it are never read.
    EXPECT_EQ(config.channel(1).message, "h");
}

// Every record within its fields' ranges comes back unchanged.
TEST(ConfigImage, RoundTripOfGeneratedRecords)
{
    // A fixed seed makes a failing round repeat on every run.
    std::mt19937 rng(20261215);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto any = [&](const FieldRange& range, const FieldValue& kind) -> FieldValue {
        if (std::holds_alternative<bool>(kind))
            return pick(0, 1) == 1;
        if (std::holds_alternative<int32_t>(kind))
            return range.min + range.step * pick(0, (range.max - range.min) / range.step);
        std::string text(std::size_t(pick(range.min, range.max)), ' ');
        for (char& c : text)  // digits, or any Windows-1251 byte but NUL
            c = static_cast<char>(range.digitsOnly ? pick('0', '9') : pick(1, 255));
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        DeviceConfig config;
        for (const RecordField& field : RecordFields())
            field.Set(config, any(field.Range(), field.Get(config)));
        const ConfigImage image = MakeArray(config);
        ASSERT_TRUE(ImageCrcMatches(image));
        DeviceConfig decoded;
        ReadArray(image, decoded);
        // ASSERT stops at the first failing round, and its number reproduces the failure under the
        // fixed seed.
        ASSERT_EQ(decoded, config) << "round " << round;
    }
}

}  // namespace
}  // namespace tavrin
