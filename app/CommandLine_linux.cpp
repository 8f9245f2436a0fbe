#include "CommandLine.h"

#include <filesystem>

namespace tavrin {

// A POSIX path is bytes: std::filesystem keeps them as they are. An empty
// name stays empty, an invalid file name for the core.
std::string CorePathOfArgument(const char* argument)
{
    std::error_code empty;
    return std::filesystem::absolute(argument, empty).string();
}

}  // namespace tavrin
