#include <gtest/gtest.h>

#include <set>

#include "Cp1251.h"

namespace tavrin {
namespace {

// The upper half of the code page as it is printed in charts, 16 bytes a row; 0x98,
// the one byte without a character, stands for U+0098 as on Windows.
constexpr std::u16string_view kChart = u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
                                       u"ђ‘’“”•–—\u0098™љ›њќћџ"
                                       u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
                                       u"°±Ііґµ¶·ё№є»јЅѕї"
                                       u"АБВГДЕЖЗИЙКЛМНОП"
                                       u"РСТУФХЦЧШЩЪЫЬЭЮЯ"
                                       u"абвгдежзийклмноп"
                                       u"рстуфхцчшщъыьэюя";

TEST(Cp1251, EveryByteHasItsChartCharacterAndComesBack)
{
    ASSERT_EQ(kChart.size(), 128u);
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char16_t expected = b < 0x80 ? char16_t(b) : kChart[b - 0x80];
        EXPECT_EQ(Cp1251Char(byte), expected) << "byte " << b;
        EXPECT_EQ(Cp1251Byte(Cp1251Char(byte)), byte) << "byte " << b;
        seen.insert(Cp1251Char(byte));
    }
    EXPECT_EQ(seen.size(), 256u);
}

// A C1 control, À, ѐ, the replacement character, a surrogate half, an emoji.
TEST(Cp1251, CharactersOutsideTheCodePageHaveNoByte)
{
    for (char32_t c : {0x80u, 0xC0u, 0x450u, 0xFFFDu, 0xD800u, 0x1F600u})
        EXPECT_FALSE(Cp1251Byte(c).has_value()) << std::hex << uint32_t(c);
}

TEST(Cp1251, CyrillicBothWays)
{
    const std::string cp1251 = "\xC2\xF5\xEE\xE4 1";  // "Вход 1"
    EXPECT_EQ(Cp1251ToUtf8(cp1251), "Вход 1");
    EXPECT_EQ(Utf8ToCp1251("Вход 1"), cp1251);
}

TEST(Cp1251, EveryByteConvertsAndComesBack)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << "byte " << b;
    }
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xC2\x98z");  // U+0098, as Windows' own table has it
}

TEST(Cp1251, TextWithoutAByteIsRefused)
{
    EXPECT_FALSE(Utf8ToCp1251("中").has_value());
    EXPECT_FALSE(Utf8ToCp1251("\xFF\xFE").has_value());  // not UTF-8
}

// Malformed UTF-8 is refused even where its bits would spell a character of the code page.
TEST(Cp1251, MalformedUtf8IsRefused)
{
    EXPECT_FALSE(Utf8ToCp1251("\xC1\x81").has_value());  // 'A' in two bytes (overlong)
    EXPECT_FALSE(Utf8ToCp1251("\xE0\x81\x81").has_value());  // 'A' in three bytes
    EXPECT_FALSE(Utf8ToCp1251("\xD0").has_value());  // a lead byte at the end
    EXPECT_FALSE(Utf8ToCp1251("\xD0\x41").has_value());  // a lead byte without its continuation
    EXPECT_FALSE(Utf8ToCp1251("\x92").has_value());  // a lone continuation byte
    EXPECT_FALSE(Utf8ToCp1251("\xED\xA0\x80").has_value());  // a surrogate
    EXPECT_EQ(Utf8ToCp1251("\xD0\x81"), "\xA8");  // Ё, well formed
}

}  // namespace
}  // namespace tavrin
