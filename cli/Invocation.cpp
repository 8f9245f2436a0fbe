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
    std::vector<std::string> Invocation::*values;  // an option with a value that may come again
    std::string_view valueMissing;  // the usage error when the value is missing
};

constexpr std::array kOptions = {
    OptionSpec{kPortOption, "--port", "[--port NAME]", nullptr, nullptr, &Invocation::ports, "needs a port name"},
    OptionSpec{kShowOption, "--show", "[--show N]", nullptr, &Invocation::show, nullptr, "needs an entry's number"},
    OptionSpec{kJsonOption, "--json", "[--json]", &Invocation::json, nullptr, nullptr, {}},
    OptionSpec{kRepeatOption, "--repeat", "[--repeat]", &Invocation::repeat, nullptr, nullptr, {}},
    OptionSpec{kTraceOption, "--trace", "[--trace]", &Invocation::trace, nullptr, nullptr, {}},
    OptionSpec{kNoJournalOption, "--no-journal", "[--no-journal]", &Invocation::noJournal, nullptr, nullptr, {}},
};

const OptionSpec* FindOption(std::string_view name, unsigned acceptedOptions)
{
    for (const OptionSpec& option : kOptions)
        if (option.name == name && (acceptedOptions & option.flag))
            return &option;
    return nullptr;
}

// Several ports make a station of several lanes; without --repeat a second
// --port would silently win over the first.
void CheckPorts(const Invocation& invocation)
{
    const std::vector<std::string>& ports = invocation.ports;
    if (ports.size() < 2)
        return;
    if (!invocation.repeat)
        throw UsageError("--port given twice (several ports need --repeat)");
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i] == kAllPorts)
            throw UsageError("--port all takes every port: no other --port beside it");
        for (std::size_t j = 0; j < i; ++j)
            if (ports[j] == ports[i])
                throw UsageError("--port " + ports[i] + " given twice");
    }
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
        // Only --port may come again (CheckPorts says when); any other option given
        // twice would silently take its last value.
        if ((given & option->flag) && !option->values)
            throw UsageError(name + " given twice");
        given |= option->flag;
        if (option->value || option->values) {
            std::string value;
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw UsageError(name + " " + std::string(option->valueMissing));
            if (option->value)
                invocation.*option->value = value;
            else
                (invocation.*option->values).push_back(value);
        } else if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        } else {
            invocation.*option->isSet = true;
        }
    }
    CheckPorts(invocation);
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
