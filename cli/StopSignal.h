#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to stop at the next safe point:
// the handler only sets a flag, and exchanges run with both signals held back
// so that none is cut short and its port is always closed.

#include <signal.h>

namespace tavrin::cli {

// Installs the flag-setting handlers for SIGINT and SIGTERM.
void InstallStopHandlers();

bool StopRequested();

// Sleeps for ms milliseconds in short steps; false as soon as a stop is
// requested (within about 50 ms).
bool SleepUnlessStopped(int ms);

// Holds SIGINT and SIGTERM pending while it lives; they are delivered, and the
// flag set, when it ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

}  // namespace tavrin::cli
