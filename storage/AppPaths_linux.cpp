#include "AppPaths.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "FileIo.h"

namespace tavrin {

const char kPathSeparator = '/';

std::string ExecutableDir()
{
    static const char kSelf[] = "/proc/self/exe";
    char target[PATH_MAX];
    ssize_t n = readlink(kSelf, target, sizeof target);
    if (n < 0)
        throw FileError(kSelf, errno);
    if (static_cast<std::size_t>(n) == sizeof target)
        throw FileError(kSelf, ENAMETOOLONG);
    std::string exe(target, static_cast<std::size_t>(n));
    std::size_t slash = exe.find_last_of('/');
    return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace tavrin
