#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Unicode.h"

namespace tavrin {
namespace {

// ---- UTF-8: one sequence per row, the character it spells or none.

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> character;  // none: not well-formed
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Test : public ::testing::TestWithParam<Utf8Case> { };

TEST_P(Utf8Test, DecodesOneCharacterOrRefusesTheSequence)
{
    const Utf8Case& c = GetParam();
    std::size_t at = 0;
    EXPECT_EQ(NextUtf8(c.bytes, at), c.character);
    EXPECT_EQ(at, c.character ? c.bytes.size() : 0u) << "past the sequence, or where it was";
    EXPECT_EQ(IsUtf8(c.bytes), c.character.has_value());
    if (c.character) {
        std::string encoded;
        AppendUtf8(encoded, *c.character);
        EXPECT_EQ(encoded, c.bytes);
    }
}

const Utf8Case kUtf8Cases[] = {
    {"Ascii", "A", U'A'},
    {"TwoBytes", "\xD0\x81", U'Ё'},
    {"ThreeBytes", "\xE2\x82\xAC", U'€'},
    {"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600'},
    {"Highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
    {"BeyondTheHighest", "\xF4\x90\x80\x80", std::nullopt},
    {"OverlongInTwo", "\xC1\x81", std::nullopt},  // 'A'
    {"OverlongInThree", "\xE0\x81\x81", std::nullopt},  // 'A'
    {"OverlongInFour", "\xF0\x80\x80\x80", std::nullopt},  // U+0000
    {"Surrogate", "\xED\xA0\x80", std::nullopt},  // U+D800
    {"LeadAtTheEnd", "\xD0", std::nullopt},
    {"LeadWithoutContinuation", "\xD0\x41", std::nullopt},
    {"LoneContinuation", "\x92", std::nullopt},
    {"FiveByteLead", "\xF8\x88\x80\x80\x80", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Test, ::testing::ValuesIn(kUtf8Cases), [](const auto& info) { return info.param.name; });

// A sequence at any place within ASCII text, before, inside or after a run of
// eight bytes that are looked at together, is found and judged the same.
TEST(Utf8TextTest, ASequenceAnywhereAmongAsciiBytesIsJudgedTheSame)
{
    constexpr std::size_t kLength = 19;
    EXPECT_TRUE(IsAscii(std::string(kLength, 'a')));
    EXPECT_TRUE(IsUtf8(std::string(kLength, 'a')));
    for (std::size_t at = 0; at <= kLength; ++at) {
        const std::string before(at, 'a');
        const std::string after(kLength - at, 'b');
        for (const Utf8Case& c : kUtf8Cases) {
            const std::string text = before + c.bytes + after;
            EXPECT_EQ(IsUtf8(text), c.character.has_value()) << c.name << " at " << at;
            EXPECT_EQ(IsAscii(text), c.bytes == "A") << c.name << " at " << at;
        }
    }
}

// ---- UTF-16 bytes in either order.

// "AЁ😀": 'A', 'Ё', and a surrogate pair, each unit in the order named.
const std::string kText = "A\xD0\x81\xF0\x9F\x98\x80";
const std::string kLittleEndian("\x41\x00\x01\x04\x3D\xD8\x00\xDE", 8);
const std::string kBigEndian("\x00\x41\x04\x01\xD8\x3D\xDE\x00", 8);

TEST(Utf16Test, EncodesAndDecodesInEitherByteOrder)
{
    EXPECT_EQ(Utf8ToUtf16(kText, ByteOrder::LittleEndian), kLittleEndian);
    EXPECT_EQ(Utf8ToUtf16(kText, ByteOrder::BigEndian), kBigEndian);
    EXPECT_EQ(Utf16ToUtf8(kLittleEndian, ByteOrder::LittleEndian), kText);
    EXPECT_EQ(Utf16ToUtf8(kBigEndian, ByteOrder::BigEndian), kText);
}

TEST(Utf16Test, RefusesAnOddByteAndSurrogatesWithoutTheirPair)
{
    for (const std::string& bytes : {
             std::string{"\x41", 1},  // half a unit
             std::string{"\x00\xDC", 2},  // a low surrogate first
             std::string{"\x3D\xD8", 2},  // a high surrogate at the end
             std::string{"\x3D\xD8\x41\x00", 4},  // a high surrogate before 'A'
         })
        EXPECT_FALSE(Utf16ToUtf8(bytes, ByteOrder::LittleEndian).has_value()) << testing::PrintToString(bytes);
}

TEST(Utf16Test, AByteThatStartsNoCharacterBecomesTheReplacementCharacter)
{
    // 'A', 0xFF, 'B'
    EXPECT_EQ(Utf8ToUtf16("A\xFF\x42", ByteOrder::LittleEndian), std::string("\x41\x00\xFD\xFF\x42\x00", 6));
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Every code point but the surrogates, one after another, reads back character
// by character, and the whole text comes back through UTF-16 in both orders.
TEST(UnicodeTest, EveryCharacterComesBackThroughEachEncoding)
{
    std::string utf8;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!IsSurrogate(c))
            AppendUtf8(utf8, c);
    }
    std::size_t at = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (IsSurrogate(c))
            continue;
        ASSERT_EQ(NextUtf8(utf8, at), c) << std::hex << uint32_t(c);
    }
    EXPECT_EQ(at, utf8.size());
    // Compared whole, not printed: the text is megabytes long.
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian})
        EXPECT_TRUE(Utf16ToUtf8(Utf8ToUtf16(utf8, order), order) == utf8) << "byte order " << int(order);
}

}  // namespace
}  // namespace tavrin
