#pragma once
// The commands of tavrin-cli, as one table that dispatch and help both walk.

#include <span>
#include <string>
#include <string_view>

#include "Invocation.h"

namespace tavrin::cli {

struct Command {
    std::string_view name;
    std::string_view operands;  // the operands' part of the usage line
    std::size_t operandCount;
    unsigned options;  // the OptionFlags the command takes
    std::string_view summary;  // its line in the program's help
    std::string_view help;  // its own help, printed after its usage line
    int (*run)(const Invocation& invocation);  // returns the exit status
};

std::span<const Command> CommandTable();

// The command of that name, or nullptr.
const Command* FindCommand(std::string_view name);

// "tavrin-cli read [--port NAME] OUT.bin"
std::string Synopsis(const Command& command);

}  // namespace tavrin::cli
