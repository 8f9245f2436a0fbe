#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AppPaths.h"

namespace tavrin {

namespace {

std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

}  // namespace

std::string ConfigDir()
{
    const std::string executableDir = ExecutableDir();
    const std::string dir = ChooseConfigDir(
        executableDir, access(executableDir.c_str(), W_OK) == 0, std::getenv("XDG_CONFIG_HOME"), HomeDir());
    // A folder that cannot be made shows up as the settings file's own write error.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

}  // namespace tavrin
