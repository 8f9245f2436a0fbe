/*
 * Checks how PortPath turns a user's port name into a node path on Linux. A COMn name, with n from
 * 1 up, no leading zero and either case, resolves to the alias <ports>/COMn when that entry
 * exists, even as a dangling link, and otherwise to /dev/ttyS with n less one. Other bare names go
 * under /dev, and names with a slash stand as given. Each row builds its alias in a fresh
 * temporary folder before resolving.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PortNames.h"
#include "TempDir.h"

namespace tavrin {
namespace {

// Where the ports folder appears in an expected path.
constexpr const char* kPorts = "<ports>";

// DanglingLink shows that only the entry's presence counts, not whether its target exists.
enum class Alias { None, File, DanglingLink };

struct NameCase {
    const char* label;
    const char* name;
    Alias alias;  // what <ports>/COM3 is before resolving
    const char* expected;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << '"' << row.name << '"'; }

class PortPathTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(PortPathTest, ResolvesToTheExpectedNode)
{
    const NameCase& row = GetParam();
    test::TempDir ports;
    // The alias is always made for COM3, so rows naming another number check that it is ignored.
    if (row.alias == Alias::File)
        std::ofstream(ports / "COM3").put('x');
    if (row.alias == Alias::DanglingLink)
        std::filesystem::create_symlink(ports / "gone", ports / "COM3");

    // The folder's path is known only at run time, so a leading <ports> in the row is swapped for
    // it: "<ports>/COM3" becomes the folder's path plus "/COM3".
    std::string expected = row.expected;
    if (expected.rfind(kPorts, 0) == 0)
        expected = ports.Path().string() + expected.substr(std::string(kPorts).size());
    EXPECT_EQ(PortPath(row.name, ports.Path().string()), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, PortPathTest,
    ::testing::Values(NameCase{"AliasedComName", "COM3", Alias::File, "<ports>/COM3"},
        NameCase{"DanglingAliasIsStillTheAlias", "COM3", Alias::DanglingLink, "<ports>/COM3"},
        NameCase{"LowerCaseComUsesTheAlias", "com3", Alias::File, "<ports>/COM3"},
        NameCase{"ComNameWithoutAliasIsBuiltInPort", "COM3", Alias::None, "/dev/ttyS2"},
        NameCase{"OtherComNumberIgnoresTheAlias", "COM1", Alias::File, "/dev/ttyS0"},
        NameCase{"TwoDigitComNumber", "COM12", Alias::None, "/dev/ttyS11"},
        NameCase{"ComZeroIsNoComName", "COM0", Alias::None, "/dev/COM0"},
        NameCase{"LeadingZeroIsNoComName", "COM03", Alias::File, "/dev/COM03"},
        NameCase{"NegativeIsNoComName", "COM-1", Alias::None, "/dev/COM-1"},
        NameCase{"LettersAreNoComNumber", "COMx", Alias::None, "/dev/COMx"},
        NameCase{"BareComIsNoComName", "COM", Alias::None, "/dev/COM"},
        NameCase{"TrailingTextIsNoComName", "COM3:", Alias::File, "/dev/COM3:"},
        NameCase{"NumberTooLargeIsNoComName", "COM99999999999", Alias::None, "/dev/COM99999999999"},
        NameCase{"AbsolutePathStandsAsItIs", "/dev/x", Alias::None, "/dev/x"},
        NameCase{"RelativePathStandsAsItIs", "ports/COM3", Alias::File, "ports/COM3"},
        NameCase{"DeviceNameIsTakenUnderDev", "ttyUSB0", Alias::None, "/dev/ttyUSB0"},
        NameCase{"EmptyNameStaysEmpty", "", Alias::None, ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// With no ports folder no alias can apply, so COM4 maps to /dev/ttyS3, the number less one.
TEST(PortPath, WithoutPortsFolderComNamesAreBuiltInPorts)
{
    EXPECT_EQ(PortPath("COM4", ""), "/dev/ttyS3");
}

}  // namespace
}  // namespace tavrin
