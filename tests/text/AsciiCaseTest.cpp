/*
 * Tests ASCII case-insensitive equality, hashing, prefixes and suffixes. The table of pairs is
 * checked in both argument orders, and equal pairs must also hash alike.
 */
#include <gtest/gtest.h>

#include "AsciiCase.h"

namespace tavrin {
namespace {

struct CaseRow {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

// gtest prints a failing row by its name instead of by its bytes.
void PrintTo(const CaseRow& row, std::ostream* out) { *out << row.name; }

class AsciiCaseTest : public ::testing::TestWithParam<CaseRow> { };

TEST_P(AsciiCaseTest, EqualOnlyWhereAsciiLettersDifferInCase)
{
    const CaseRow& row = GetParam();
    EXPECT_EQ(EqualIgnoringAsciiCase(row.a, row.b), row.equal);
    // The arguments are swapped as well, so a comparison that is not symmetric is caught.
    EXPECT_EQ(EqualIgnoringAsciiCase(row.b, row.a), row.equal);
    if (row.equal) {
        // Equal strings must hash alike so that case-insensitive lookups find them; unequal ones
        // may still collide, so their hashes are not compared.
        EXPECT_EQ(HashIgnoringAsciiCase(row.a), HashIgnoringAsciiCase(row.b));
    }
}

const CaseRow kRows[] = {
    {"Same", "Fields", "Fields", true},
    {"Lower", "Port Name", "port name", true},
    {"Upper", "FIELDS", "fields", true},
    {"Mixed", "cHaNnEl_1 MeSsAgE", "Channel_1 message", true},
    {"Empty", "", "", true},
    {"Shorter", "Field", "Fields", false},
    {"OtherLetter", "COM1", "COM2", false},
    // One bit apart like the letters, but no letters: '@' and '`', '[' and '{', '^' and '~'.
    {"AtAndBacktick", "@", "`", false},
    {"Brackets", "[", "{", false},
    {"CaretAndTilde", "^", "~", false},
    // Letters beyond ASCII are only themselves: Windows-1251 "А" and "а", "Ё" and "ё".
    {"Cp1251Letters", "\xC0", "\xE0", false},
    {"Cp1251Yo", "\xA8", "\xB8", false},
    {"Utf8Letters", "Вход", "вход", false},
};

// Each row name becomes the test's name suffix, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Names, AsciiCaseTest, ::testing::ValuesIn(kRows), [](const auto& info) { return info.param.name; });

TEST(AsciiCaseTest, StartsAndEndsInAnyLetterCase)
{
    EXPECT_TRUE(EndsWithIgnoringAsciiCase("settings.INI", ".ini"));
    EXPECT_TRUE(EndsWithIgnoringAsciiCase(".Ini", ".ini"));
    EXPECT_FALSE(EndsWithIgnoringAsciiCase("ini", ".ini"));
    // A suffix that appears only in the middle of the name does not count.
    EXPECT_FALSE(EndsWithIgnoringAsciiCase("settings.ini.bin", ".ini"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("com7", "COM"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("COM", "COM"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("CO", "COM"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("LPT1", "COM"));
}

}  // namespace
}  // namespace tavrin
