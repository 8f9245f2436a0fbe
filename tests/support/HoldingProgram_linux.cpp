/*
 * Forks a child that opens the terminal as the chosen descriptor and execs the program with
 * argument 600. A close-on-exec pipe tells the parent whether exec happened. Stop kills and reaps
 * the child.
 */
#include "HoldingProgram_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tavrin::test {

HoldingProgram::HoldingProgram(const std::string& terminal, int descriptor, const std::string& program)
{
    // The pipe's end in the child closes when exec succeeds: reading it to its
    // end waits exactly until the program runs.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(terminal.c_str(), O_RDWR | O_NOCTTY);
        // When open already returned the wanted descriptor it must not be closed, or the child
        // would lose it.
        if (fd >= 0 && dup2(fd, descriptor) == descriptor && (fd == descriptor || close(fd) == 0))
            execlp(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
        const char failed = 1;
        (void)!write(started[1], &failed, 1);
        _exit(127);
    }
    close(started[1]);
    char failed = 0;
    ssize_t got = 0;
    while ((got = read(started[0], &failed, 1)) < 0 && errno == EINTR) { }
    close(started[0]);
    // got is 0 only at end of file, after exec closed the child's end; a byte read means open or
    // exec failed.
    if (pid_ < 0 || got != 0) {
        Stop();
        throw std::runtime_error("could not start " + program + " holding " + terminal);
    }
}

HoldingProgram::~HoldingProgram() { Stop(); }

void HoldingProgram::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // -1 marks no child, so a later Stop does nothing.
    pid_ = -1;
}

}  // namespace tavrin::test
