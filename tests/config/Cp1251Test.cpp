/*
 * Checks the conversion between Windows-1251 and UTF-8 in both directions, including the one byte
 * that has no character and text that cannot be converted.
 */
#include <gtest/gtest.h>

#include "Cp1251.h"

namespace tavrin {
namespace {

TEST(Cp1251, CyrillicBothWays)
{
    const std::string cp1251 = "\xC2\xF5\xEE\xE4 1";  // "Вход 1"
    EXPECT_EQ(Cp1251ToUtf8(cp1251), "Вход 1");
    EXPECT_EQ(Utf8ToCp1251("Вход 1"), cp1251);
}

TEST(Cp1251, EveryByteConvertsAndComesBack)
{
    for (int b = 0; b < 256; ++b) {
        // 0x98 is the one byte that does not come back, so it is checked separately below.
        if (b == 0x98)
            continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << "byte " << b;
    }
    // That byte becomes the UTF-8 replacement character.
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
}

TEST(Cp1251, TextWithoutAByteIsRefused)
{
    // Conversion returns no value instead of dropping or replacing what cannot be converted.
    EXPECT_FALSE(Utf8ToCp1251("中").has_value());
    EXPECT_FALSE(Utf8ToCp1251("\xFF\xFE").has_value());  // not UTF-8
}

}  // namespace
}  // namespace tavrin
