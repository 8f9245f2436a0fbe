#include "Invocation.h"

#include <array>

namespace tavrin::cli {

namespace {

// An option is a switch or takes a value.
struct OptionSpec {
    OptionFlag flag;
    std::string_view name;
    std::string_view synopsis;
    bool Invocation::*isSet;  // a switch, set when given
    std::optional<std::string> Invocation::*value;  // an option with a value
    std::string_view valueMissing;  // the usage error when the value is missing
};

constexpr std::array kOptions = {
    OptionSpec{kPortOption, "--port", "[--port NAME]", nullptr, &Invocation::port, "needs a port name"},
    OptionSpec{kShowOption, "--show", "[--show N]", nullptr, &Invocation::show, "needs an entry's number"},
    OptionSpec{kJsonOption, "--json", "[--json]", &Invocation::json, nullptr, {}},
    OptionSpec{kRepeatOption, "--repeat", "[--repeat]", &Invocation::repeat, nullptr, {}},
    OptionSpec{kTraceOption, "--trace", "[--trace]", &Invocation::trace, nullptr, {}},
    OptionSpec{kNoJournalOption, "--no-journal", "[--no-journal]", &Invocation::noJournal, nullptr, {}},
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
    unsigned given = 0;  // the flags of the options given so far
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
        if (given & option->flag)
            throw UsageError(name + " given twice");
        given |= option->flag;
        if (option->value) {
            if (equals != std::string::npos)
                invocation.*option->value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                invocation.*option->value = args[++i];
            else
                throw UsageError(name + " " + std::string(option->valueMissing));
        } else if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        } else {
            invocation.*option->isSet = true;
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
