/*
 * Checks PortPath on Windows, which is given a ports folder but uses none. A COMn name, with n
 * from 1 up, no leading zero and either case, gets the device-namespace prefix and keeps its case.
 * Every other name, one already prefixed included, comes back unchanged.
 */
#include <gtest/gtest.h>

#include "PortNames.h"

namespace tavrin {
namespace {

struct NameCase {
    const char* label;
    const char* name;
    const char* expected;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << '"' << row.name << '"'; }

class PortPathTest : public ::testing::TestWithParam<NameCase> { };

// COM10 and above exist only in the device namespace; every COMn goes there.
TEST_P(PortPathTest, OpensComNamesInTheDeviceNamespace)
{
    EXPECT_EQ(PortPath(GetParam().name, "ignored"), GetParam().expected);
}

// COM03, COM0 and COM1x are no COMn names, so they stay as typed.
const NameCase kNames[] = {
    {"Com1", "COM1", "\\\\.\\COM1"},
    {"Com10", "COM10", "\\\\.\\COM10"},
    {"LowerCase", "com3", "\\\\.\\com3"},
    {"LeadingZero", "COM03", "COM03"},
    {"Com0", "COM0", "COM0"},
    {"NoNumber", "COM", "COM"},
    {"TrailingText", "COM1x", "COM1x"},
    {"AlreadyInTheNamespace", "\\\\.\\COM4", "\\\\.\\COM4"},
    {"OtherDevice", "LPT1", "LPT1"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(
    Names, PortPathTest, ::testing::ValuesIn(kNames), [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tavrin
