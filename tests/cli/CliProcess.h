#pragma once
// tavrin-cli as a child process: its arguments in, its standard output,
// standard error and exit status out.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavrin::test {

// The tavrin-cli under test: the one this build made, or the Windows build's,
// which kCliLauncher (the Wine runner and its prefix) starts.
inline const std::string kCliPath = TAVRIN_CLI_PATH;
inline const std::vector<std::string> kCliLauncher = {TAVRIN_CLI_LAUNCHER};

// Under Wine: the folder of the links COM1..COM4 that Wine's COM1..COM4 lead
// to. Empty for this build's own tavrin-cli.
inline const std::string kWinePortsDir = TAVRIN_WINE_PORTS_DIR;

// Under Wine: its COM ports beyond COM1..COM4, which lead into kWinePortsDir
// as well (made by the test wine_ports_setup).
inline const std::vector<int> kWineMorePorts = {7, 12};

struct CliResult {
    int exitCode = -1;  // -1: killed by a signal or still running at the time-out
    std::string out;
    std::string err;
};

class CliProcess {
public:
    // Starts the executable with the arguments, through kCliLauncher when there
    // is one, its standard output into the file at outputPath when one is
    // given (else collected); throws std::runtime_error.
    CliProcess(const std::string& executable, const std::vector<std::string>& args, const std::string& outputPath = "");
    ~CliProcess();  // kills a child that still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Collects output until standard output and error together hold text at
    // least count times; false when the time-out or the child's end came first.
    bool WaitForOutput(const std::string& text, int count, std::chrono::milliseconds timeout);

    void Signal(int signal);

    // Stops reading standard output, as a reader that has gone: the child's
    // writes there fail from now on.
    void CloseOutput();

    // Waits for the child's end, collecting the rest of its output.
    CliResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    pid_t Pid() const { return pid_; }

private:
    // Reads what the pipes have within waitMs; false once both are closed.
    bool Collect(int waitMs);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    CliResult result_;
};

// Runs tavrin-cli with the arguments to its end.
CliResult RunCli(const std::vector<std::string>& args, const std::string& executable = kCliPath);

// Runs tavrin-cli to its end with its standard output written into the file
// at outputPath (/dev/full: every write fails as on a full disk).
CliResult RunCliInto(
    const std::string& outputPath, const std::vector<std::string>& args, const std::string& executable = kCliPath);

// The lines of text, without their newlines.
std::vector<std::string> Lines(const std::string& text);

// How often text occurs in haystack.
int CountOf(const std::string& haystack, const std::string& text);

}  // namespace tavrin::test
