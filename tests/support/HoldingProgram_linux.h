#pragma once
// Another program that has a terminal open and takes no lock of any kind, as a
// terminal program or a modem manager would: `sleep` with the terminal open as
// the given descriptor (its standard input unless told), running until this
// object goes.

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace tavrin::test {

class HoldingProgram {
public:
    // Returns once the program runs with the terminal open; throws
    // std::runtime_error when it could not be started.
    explicit HoldingProgram(const std::string& terminal, int descriptor = STDIN_FILENO);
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
