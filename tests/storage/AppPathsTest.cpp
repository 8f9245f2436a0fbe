#include <gtest/gtest.h>

#include <filesystem>

#include "AppPaths.h"

namespace tavrin {
namespace {

TEST(AppPathsTest, SettingsSitBesideTheExecutableWhateverTheCurrentFolder)
{
    const std::string dir = ExecutableDir();
    ASSERT_TRUE(std::filesystem::path(dir).is_absolute()) << dir;
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + TAVRIN_TEST_PROGRAM)) << dir;

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(dir).root_path());
    EXPECT_EQ(ExecutableDir(), dir);
    std::filesystem::current_path(before);

    EXPECT_EQ(SettingsPath(), dir + "/settings.ini");
    EXPECT_EQ(PortsDir(), dir + "/ports");
}

struct ConfigDirCase {
    const char* name;
    bool executableDirWritable;
    const char* xdgConfigHome;
    std::string expected;
};

class ConfigDirTest : public ::testing::TestWithParam<ConfigDirCase> { };

TEST_P(ConfigDirTest, IsBesideTheProgramOnlyWhereItMayBeWritten)
{
    const ConfigDirCase& row = GetParam();
    EXPECT_EQ(ChooseConfigDir("/usr/bin", row.executableDirWritable, row.xdgConfigHome, "/home/ann"), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, ConfigDirTest,
    ::testing::Values(ConfigDirCase{"WritableFolder", true, "/xdg", "/usr/bin"},
        ConfigDirCase{"XdgConfigHome", false, "/xdg", "/xdg/tavrin"},
        ConfigDirCase{"NoXdgConfigHome", false, nullptr, "/home/ann/.config/tavrin"},
        ConfigDirCase{"EmptyXdgConfigHome", false, "", "/home/ann/.config/tavrin"},
        ConfigDirCase{"RelativeXdgConfigHome", false, "xdg", "/home/ann/.config/tavrin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
