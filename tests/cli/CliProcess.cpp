/*
 * Runs the command-line program as a child, behind kCliLauncher when that is set, with its
 * standard output and error read through pipes, or standard output sent to a file. Collect polls
 * both pipes and appends what arrives to result_; WaitForOutput and Wait loop over it until a
 * deadline. Wait then reaps the child and records its exit code, while the destructor kills and
 * reaps a child still running. RunCli and RunCliInto are one-shot runs, and Lines and CountOf help
 * compare the output.
 */
#include "CliProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace tavrin::test {

namespace {

using Clock = std::chrono::steady_clock;

// A Windows program ends its lines with CR LF; the texts are compared without the CR.
void UnixLineEnds(std::string& text)
{
    // Compacts in place and drops only a CR just before an LF: "a\r\nb\r" becomes "a\nb\r".
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[kept++] = text[i];
    text.resize(kept);
}

void ClosePipe(int& fd)
{
    // Setting -1 lets ClosePipe run twice and marks the pipe closed for Collect.
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}  // namespace

CliProcess::CliProcess(const std::string& executable, const std::vector<std::string>& args, const std::string& outputPath)
{
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the parent's read ends out of the child; the adddup2 copies on 1 and 2 lose
    // the flag and stay open across exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // File actions run in order, so this open replaces the pipe on standard output and that pipe
    // only sees end of file.
    if (!outputPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts with the signals it handles at their defaults and
    // unblocked, whatever the test runner did with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The mask is set from the empty set before the same variable is filled with the signals given
    // their default handling.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> command = kCliLauncher;
    command.push_back(executable);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number rather than -1; argv[0] is the launcher when set, else
    // the executable.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops its write ends so reading sees end of file once the child's copies close.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (spawned != 0) {
        ClosePipe(outFd_);
        ClosePipe(errFd_);
        throw std::runtime_error("cannot start " + executable);
    }
}

CliProcess::~CliProcess()
{
    if (pid_ > 0) {
        // A child Wait did not reap is killed and reaped, leaving no zombie.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ClosePipe(outFd_);
    ClosePipe(errFd_);
}

bool CliProcess::Collect(int waitMs)
{
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0)
        return false;
    // A timeout or a poll error reads nothing but still answers true, so callers keep waiting
    // until their deadline.
    if (poll(fds, 2, waitMs) <= 0)
        return true;
    int* pipes[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&result_.out, &result_.err};
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0)
            sinks[i]->append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            ClosePipe(*pipes[i]);
    }
    return true;
}

bool CliProcess::WaitForOutput(const std::string& text, int count, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    // Counts over both streams together, from the start of the run, not since the last call.
    while (CountOf(result_.out + result_.err, text) < count) {
        if (Clock::now() >= deadline || !Collect(50))
            return false;
    }
    return true;
}

void CliProcess::CloseOutput() { ClosePipe(outFd_); }

void CliProcess::Signal(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

CliResult CliProcess::Wait(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    // Drains output until both pipes close or the deadline passes, then reaps without blocking,
    // every 10 ms.
    while (Clock::now() < deadline && Collect(50)) { }
    while (pid_ > 0) {
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // A child ended by a signal reports -1.
            result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        } else if (Clock::now() >= deadline) {
            break;
        } else {
            usleep(10000);
        }
    }
    // Only a launched program gets CR LF turned into LF.
    if (!kCliLauncher.empty()) {
        UnixLineEnds(result_.out);
        UnixLineEnds(result_.err);
    }
    return result_;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& executable)
{
    return CliProcess(executable, args).Wait();
}

CliResult RunCliInto(const std::string& outputPath, const std::vector<std::string>& args, const std::string& executable)
{
    return CliProcess(executable, args, outputPath).Wait();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A trailing newline adds no empty line: "a\nb\n" gives "a" and "b", and empty text gives
    // none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int CountOf(const std::string& haystack, const std::string& text)
{
    int count = 0;
    // Matches do not overlap: "aa" occurs in "aaaa" twice.
    for (std::size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size()))
        ++count;
    return count;
}

}  // namespace tavrin::test
