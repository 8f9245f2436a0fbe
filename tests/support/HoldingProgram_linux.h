#pragma once
// Another program that has a terminal open and takes no lock of any kind, as a
// terminal program or a modem manager would: `sleep` with the terminal open as
// the given descriptor (its standard input unless told), running until this
// object goes. Started through a link of another name, the program takes
// that name (up to 15 bytes, any but '/'), as any user may name a program.

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace tavrin::test {

// A program name that colours the terminal and rings its bell where it is printed raw.
constexpr const char* kHostileProgramName = "\x1b[31mEVIL\x1b[0m\x07";
// The same name as the messages show it.
constexpr const char* kHostileProgramNameShown = "\\x1b[31mEVIL\\x1b[0m\\x07";

class HoldingProgram {
public:
    // Returns once the program runs with the terminal open; throws
    // std::runtime_error when it could not be started.
    // program: the path of `sleep` or of a link to it.
    explicit HoldingProgram(
        const std::string& terminal, int descriptor = STDIN_FILENO, const std::string& program = kName);
    ~HoldingProgram();  // kills it and waits for its end
    HoldingProgram(const HoldingProgram&) = delete;
    HoldingProgram& operator=(const HoldingProgram&) = delete;

    pid_t Pid() const { return pid_; }
    static constexpr const char* kName = "sleep";  // its program name, as the kernel keeps it

private:
    void Stop();

    pid_t pid_ = -1;
};

}  // namespace tavrin::test
