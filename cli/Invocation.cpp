#include "Invocation.h"

#include <array>

namespace tavrin::cli {

namespace {

struct OptionSpec {
    OptionFlag flag;
    std::string_view name;
    std::string_view synopsis;
};

constexpr std::array kOptions = {
    OptionSpec{kPortOption, "--port", "[--port NAME]"},
    OptionSpec{kJsonOption, "--json", "[--json]"},
    OptionSpec{kRepeatOption, "--repeat", "[--repeat]"},
    OptionSpec{kTraceOption, "--trace", "[--trace]"},
};

const OptionSpec* FindOption(std::string_view name, unsigned acceptedOptions)
{
    for (const OptionSpec& option : kOptions)
        if (option.name == name && (acceptedOptions & option.flag))
            return &option;
    return nullptr;
}

}  // namespace

Invocation ParseInvocation(const std::vector<std::string>& args, unsigned acceptedOptions)
{
    Invocation invocation;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "-h") {
            invocation.help = true;
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            invocation.help = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = FindOption(name, acceptedOptions);
        if (!option)
            throw UsageError("unknown option " + name);
        if (option->flag == kPortOption) {
            if (equals != std::string::npos)
                invocation.port = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                invocation.port = args[++i];
            else
                throw UsageError("--port needs a port name");
        } else if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        } else if (option->flag == kJsonOption) {
            invocation.json = true;
        } else if (option->flag == kRepeatOption) {
            invocation.repeat = true;
        } else {
            invocation.trace = true;
        }
    }
    return invocation;
}

std::string OptionsSynopsis(unsigned options)
{
    std::string synopsis;
    for (const OptionSpec& option : kOptions) {
        if (!(options & option.flag))
            continue;
        if (!synopsis.empty())
            synopsis += ' ';
        synopsis += option.synopsis;
    }
    return synopsis;
}

}  // namespace tavrin::cli
