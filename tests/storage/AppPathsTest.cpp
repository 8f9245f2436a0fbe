/*
 * Tests where the program keeps its files. ExecutableDir must give an absolute folder that holds
 * the test program, whatever the current folder is. SettingsPath and PortsDir are built from that
 * folder with kPathSeparator alone. ChooseConfigDir picks the configuration folder from the
 * program's folder, whether that folder is writable, the XDG config value and the home folder, as
 * the table below shows case by case.
 */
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
    // Moves to the root of the program's drive or tree so that any answer taken from the current
    // folder would differ; the next lines restore the folder even when the check fails, because
    // EXPECT does not return.
    std::filesystem::current_path(std::filesystem::path(dir).root_path());
    EXPECT_EQ(ExecutableDir(), dir);
    std::filesystem::current_path(before);

    EXPECT_EQ(SettingsPath(), dir + kPathSeparator + "settings.ini");
    EXPECT_EQ(PortsDir(), dir + kPathSeparator + "ports");
    // One kind of separator in the paths shown (Windows: no "C:\\app/settings.ini").
    const char otherSeparator = kPathSeparator == '/' ? '\\' : '/';
    EXPECT_EQ(SettingsPath().find(otherSeparator), std::string::npos) << SettingsPath();
}

struct ConfigDirCase {
    const char* name;
    const char* executableDir;
    bool executableDirWritable;
    const char* xdgConfigHome;
    std::string expected;
};

class ConfigDirTest : public ::testing::TestWithParam<ConfigDirCase> { };

TEST_P(ConfigDirTest, IsBesideTheProgramOnlyInAFolderOfItsOwn)
{
    const ConfigDirCase& row = GetParam();
    // The home folder is fixed here, so every fallback in the table ends in that home's
    // ".config/tavrin".
    EXPECT_EQ(ChooseConfigDir(row.executableDir, row.executableDirWritable, row.xdgConfigHome, "/home/ann"),
        row.expected);
}

// Root may write every folder: an installed program's folder counts all the same.
INSTANTIATE_TEST_SUITE_P(Rule, ConfigDirTest,
    ::testing::Values(ConfigDirCase{"WritableFolder", "/home/ann/tavrin/build/bin", true, "/xdg",
                          "/home/ann/tavrin/build/bin"},
        ConfigDirCase{"UsrBinForRoot", "/usr/bin", true, "/xdg", "/xdg/tavrin"},
        ConfigDirCase{"UsrLocalBinForRoot", "/usr/local/bin", true, nullptr, "/home/ann/.config/tavrin"},
        ConfigDirCase{"OptForRoot", "/opt/tavrin/bin", true, "/xdg", "/xdg/tavrin"},
        ConfigDirCase{"FolderNamedLikeAPrefix", "/usr2/tavrin", true, "/xdg", "/usr2/tavrin"},
        ConfigDirCase{"XdgConfigHome", "/usr/bin", false, "/xdg", "/xdg/tavrin"},
        ConfigDirCase{"NoXdgConfigHome", "/usr/bin", false, nullptr, "/home/ann/.config/tavrin"},
        ConfigDirCase{"EmptyXdgConfigHome", "/usr/bin", false, "", "/home/ann/.config/tavrin"},
        ConfigDirCase{"RelativeXdgConfigHome", "/usr/bin", false, "xdg", "/home/ann/.config/tavrin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
