#pragma once
// Ctrl-C and the other requests to end the program (SIGTERM on POSIX, the
// console window's close on Windows) as a request to stop at the next safe
// point: the handler only sets a flag, and no exchange is cut short by it, so
// its port is always closed.

#include <memory>

namespace tavrin::cli {

// Installs the flag-setting handlers.
void InstallStopHandlers();

bool StopRequested();

// Sleeps for ms milliseconds in short steps; false as soon as a stop is
// requested (within about 50 ms).
bool SleepUnlessStopped(int ms);

// While it lives, a stop request waits: it takes effect, and the flag is set,
// when the holder ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    struct Saved;  // what the platform restores at the end
    std::unique_ptr<Saved> saved_;
};

}  // namespace tavrin::cli
