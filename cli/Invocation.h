#pragma once
// The arguments of one command: its operands and the options it takes.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// The options a command may take, as a mask.
enum OptionFlag : unsigned {
    kPortOption = 1u << 0,  // --port NAME, more than one with --repeat
    kJsonOption = 1u << 1,  // --json
    kRepeatOption = 1u << 2,  // --repeat
    kTraceOption = 1u << 3,  // --trace
    kNoJournalOption = 1u << 4,  // --no-journal
    kShowOption = 1u << 5,  // --show N
};

// --port all: every port that "tavrin-cli ports" lists at start.
inline constexpr std::string_view kAllPorts = "all";

struct Invocation {
    std::vector<std::string> operands;
    std::vector<std::string> ports;  // each --port, in order
    std::optional<std::string> port;  // the command's port, set once the command is known
    bool json = false;
    bool repeat = false;
    bool trace = false;
    bool noJournal = false;
    std::optional<std::string> show;
    bool help = false;
};

// A command line that does not fit the command; what() says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the command's name. Options may stand anywhere
// ("--port NAME" or "--port=NAME"; "--help" or "-h"); "--" ends them. Throws UsageError for an
// option outside acceptedOptions, a --port or --show without its value, an option
// given twice (--port too, but for different ports with --repeat) and --port all
// beside another --port.
Invocation ParseInvocation(const std::vector<std::string>& args, unsigned acceptedOptions);

// The options' part of a usage line, e.g. "[--port NAME] [--repeat]".
std::string OptionsSynopsis(unsigned options);

}  // namespace tavrin::cli
