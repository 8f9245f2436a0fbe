/*
 * Splits the command line at its first "--". The constructor keeps the names after it and shortens
 * argc, and FileToOpen prefers a name that Qt left before it.
 */
#include "CommandLine.h"

#include <cstring>

namespace tavrin {

CommandLine::CommandLine(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            afterOptions_.assign(argv + i + 1, argv + argc);
            // The "--" itself also falls outside argc, so Qt sees neither it nor anything after
            // it.
            argc = i;
            return;
        }
    }
}

std::optional<std::string> CommandLine::FileToOpen(int argc, char** argv) const
{
    if (argc > 1)
        return CorePathOfArgument(argv[1]);
    if (!afterOptions_.empty())
        return CorePathOfArgument(afterOptions_.front());
    return std::nullopt;
}

}  // namespace tavrin
