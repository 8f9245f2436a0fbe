#pragma once
// Ctrl-C and the other requests to end the program (SIGTERM and the
// terminal's hang-up on POSIX, the console window's close on Windows) as a
// request to stop at the next safe point: the handler only sets a flag. In
// tavrin-cli a device command ends its exchange at once on it (the port's
// waits give up), the programming station after the step under way; either
// way the port is closed and its lock released. vorsa-sim ends serving on it.

#include <memory>

namespace tavrin {

// Installs the flag-setting handlers. A reader of standard output that has
// gone (a closed pipe) then no longer ends the program: writes to it fail.
void InstallStopHandlers();

bool StopRequested();

// For a command of one exchange: a stop request that the command has not
// answered within 200 ms ends the program there, saying "interrupted", and
// the system closes the port. Windows needs it where a serial wait cannot be
// cut short (under Wine); on POSIX every wait ends at once, and this does nothing.
void EndTheProgramIfAStopIsNotAnswered();

// Says "interrupted" on standard error, once however many threads ask.
void SayInterrupted();

// The exit status of a command that a stop request ended: 128 + the signal's
// number on POSIX (130 for Ctrl-C, 143 for SIGTERM, 129 for a hang-up).
int StoppedExitStatus();

// True once nobody reads standard output any more (a closed pipe, a terminal
// that hung up).
bool StandardOutputGone();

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

}  // namespace tavrin
