/*
 * Finds the Linux executable's folder through /proc/self/exe, and from it the configuration folder
 * that ChooseConfigDir picks, made on the spot.
 */
#include "AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "FileIo.h"

namespace tavrin {

namespace {

std::string HomeDir()
{
    // $HOME counts only when it is absolute; otherwise the password database's home is used, else
    // "/".
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

}  // namespace

const char kPathSeparator = '/';

std::string ExecutableDir()
{
    static const char kSelf[] = "/proc/self/exe";
    char target[PATH_MAX];
    ssize_t n = readlink(kSelf, target, sizeof target);
    if (n < 0)
        throw FileError(kSelf, errno);
    // A link that fills the whole buffer may have been cut short, so it fails as too long.
    if (static_cast<std::size_t>(n) == sizeof target)
        throw FileError(kSelf, ENAMETOOLONG);
    std::string exe(target, static_cast<std::size_t>(n));
    std::size_t slash = exe.find_last_of('/');
    // A program directly under / gives "/", not an empty folder.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ConfigDir()
{
    const std::string executableDir = ExecutableDir();
    const std::string dir = ChooseConfigDir(
        executableDir, access(executableDir.c_str(), W_OK) == 0, std::getenv("XDG_CONFIG_HOME"), HomeDir());
    // A folder that cannot be made shows up as the settings file's own write error.
    MakeFolders(dir);
    return dir;
}

}  // namespace tavrin
