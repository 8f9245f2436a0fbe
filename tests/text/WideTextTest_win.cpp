#include <gtest/gtest.h>

#include <windows.h>

#include "WideText_win.h"

namespace tavrin {
namespace {

TEST(WideTextTest, Utf8AndUtf16ConvertBothWays)
{
    const std::string utf8 = "Настройки\\объект 1 \xF0\x9F\x98\x80.bin";
    const std::wstring wide = L"Настройки\\объект 1 \U0001F600.bin";
    EXPECT_EQ(Widen(utf8), wide);
    EXPECT_EQ(Narrow(wide), utf8);
    EXPECT_EQ(Widen(""), L"");
}

// The system's text stands on one line, without the full stop and line end it comes with.
TEST(WideTextTest, SystemErrorTextIsOneLine)
{
    const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), ' ') << text;
}

TEST(WideTextTest, AnErrorWithoutASystemTextIsNamedByItsNumber)
{
    constexpr unsigned long kApplicationError = 0x20001234;  // the customer bit: no system text
    EXPECT_EQ(SystemErrorText(kApplicationError), "error 536875572");
}

}  // namespace
}  // namespace tavrin
