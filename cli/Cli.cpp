/*
 * Runs the command-line tool. RunCli wraps RunCommandLine in a StandardStreams guard.
 * RunCommandLine picks the command named by the first argument through FindCommand. RunCommand
 * parses the remaining arguments against that command's options, checks the operand count, settles
 * the port names and calls the command's run. Usage problems exit with kExitUsage and print a
 * synopsis on standard error, while thrown storage and other errors exit with kExitFailure.
 */
#include "Cli.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "PortNames.h"
#include "RecordSource.h"
#include "StandardStreams.h"
#include "StorageError.h"

namespace tavrin::cli {

namespace {

constexpr std::string_view kProgramSynopsis =
    "tavrin-cli COMMAND [OPTIONS] [FILES]  (tavrin-cli --help lists the commands)";

void PrintProgramHelp()
{
    std::cout << "usage: tavrin-cli COMMAND [OPTIONS] [FILES]\n"
                 "Reads, programs and compares the configuration of the Vorsa device, finds its port,\n"
                 "and converts configuration files.\n\nCommands:\n";
    // The column width is the longest synopsis. Each row is padded to width + 2, so every summary
    // starts in one column; synopses of 10 and 14 characters get 6 and 2 spaces.
    std::size_t width = 0;
    for (const Command& command : CommandTable())
        width = std::max(width, Synopsis(command).size());
    for (const Command& command : CommandTable()) {
        const std::string synopsis = Synopsis(command);
        std::cout << "  " << synopsis << std::string(width + 2 - synopsis.size(), ' ') << command.summary << '\n';
    }
    std::cout << "\nFiles: a name ending in \".ini\" (any letter case) is a settings file, loaded as Tavrin\n"
                 "loads settings.ini at start; any other name is a 128-byte .bin configuration file.\n"
                 "--port NAME: "
              << PortNamesInWords()
              << "; by default the \"Port Name\" of settings.ini beside the program, else COM1.\n"
                 "--trace: every byte sent and received, on standard error, one line per transfer with the\n"
                 "milliseconds since the port was opened and the direction (> sent, < received), in hex.\n"
                 "--no-journal: the image read or programmed is not kept in the journal.\n"
                 "Exit status: 0 success, 1 a device or file failure (and \"not equal\" for compare),\n"
                 "2 a usage error. \"tavrin-cli COMMAND --help\" describes one command.\n";
}

void PrintCommandHelp(const Command& command) { std::cout << "usage: " << Synopsis(command) << '\n' << command.help; }

int UsageFailure(const std::string& problem, std::string_view synopsis)
{
    std::cerr << "tavrin-cli: " << problem << "; usage: " << synopsis << std::endl;
    return kExitUsage;
}

int RunCommand(const Command& command, const std::vector<std::string>& args)
{
    Invocation invocation = ParseInvocation(args, command.options);
    if (invocation.help) {
        PrintCommandHelp(command);
        return kExitSuccess;
    }
    // A station (--repeat) takes a list of files, each for one device.
    const bool listTaken = invocation.repeat && command.operandCount == 1;
    if (invocation.operands.size() < command.operandCount)
        throw UsageError("missing operand");
    if (invocation.operands.size() > command.operandCount && !listTaken)
        throw UsageError("too many operands");
    // Only commands with the port option get a port. Without --port, DefaultPortName is used;
    // given names go through PortNameFromTerminal, and invocation.port is the first of them.
    if (command.options & kPortOption) {
        if (invocation.ports.empty())
            invocation.ports.push_back(DefaultPortName());
        else
            for (std::string& port : invocation.ports)
                port = PortNameFromTerminal(port);
        invocation.port = invocation.ports.front();
    }
    return command.run(invocation);
}

int RunCommandLine(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return UsageFailure("no command", kProgramSynopsis);
    if (args[0] == "--help" || args[0] == "-h") {
        PrintProgramHelp();
        return kExitSuccess;
    }
    const Command* command = FindCommand(args[0]);
    if (!command)
        return UsageFailure("unknown command " + args[0], kProgramSynopsis);
    // Handlers are tried in order. A UsageError is reported with this command's synopsis rather
    // than the program's. A StorageError prints its own message without the "tavrin-cli:" prefix.
    try {
        return RunCommand(*command, std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const UsageError& error) {
        return UsageFailure(error.what(), Synopsis(*command));
    } catch (const StorageError& error) {
        std::cerr << error.what() << std::endl;
        return kExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "tavrin-cli: " << error.what() << std::endl;
        return kExitFailure;
    }
}

}  // namespace

// Output that never arrived is a failure as a file write's is: "standard
// output: disk full" with exit status 1, whatever the command.
int RunCli(int argc, char** argv)
{
    // The streams guard is created before the command runs and queried after it. An output failure
    // turns success into kExitFailure but leaves an already nonzero status unchanged.
    StandardStreams streams;
    const int status = RunCommandLine(argc, argv);
    if (const std::optional<StorageError> failure = streams.OutputFailure()) {
        std::cerr << failure->what() << std::endl;
        return status == kExitSuccess ? kExitFailure : status;
    }
    return status;
}

}  // namespace tavrin::cli
