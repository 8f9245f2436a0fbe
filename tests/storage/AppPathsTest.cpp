#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "AppPaths.h"

namespace tavrin {
namespace {

TEST(AppPathsTest, SettingsSitBesideTheExecutableWhateverTheCurrentFolder)
{
    const std::string dir = ExecutableDir();
    ASSERT_TRUE(std::filesystem::path(dir).is_absolute()) << dir;
    EXPECT_TRUE(std::filesystem::exists(dir + "/storage_tests")) << dir;

    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(ExecutableDir(), dir);
    std::filesystem::current_path(before);

    EXPECT_EQ(SettingsPath(), dir + "/settings.ini");
    EXPECT_EQ(PortsDir(), dir + "/ports");
}

}  // namespace
}  // namespace tavrin
