#include "StopSignal.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace tavrin {

namespace {

// The signal that asked the program to stop, or 0.
volatile sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// Ctrl-C, SIGTERM, and SIGHUP when the terminal goes.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStopSignals)
        sigaddset(&signals, signal);
    return signals;
}

}  // namespace

void InstallStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
    // A reader that has gone (tavrin-cli ... | head -1) must not end the
    // program in the middle of an exchange: writes to it fail instead.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopRequested() { return stopSignal != 0; }

void EndTheProgramIfAStopIsNotAnswered() { }

int StoppedExitStatus() { return 128 + stopSignal; }

bool StandardOutputGone()
{
    pollfd out{STDOUT_FILENO, 0, 0};
    return poll(&out, 1, 0) > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

bool SleepUnlessStopped(int ms)
{
    constexpr int kStepMs = 50;
    for (int slept = 0; slept < ms && !StopRequested(); slept += kStepMs) {
        const int step = ms - slept < kStepMs ? ms - slept : kStepMs;
        const timespec pause = {0, step * 1000000L};
        nanosleep(&pause, nullptr);
    }
    return !StopRequested();
}

// The stop signals stay pending while a holder lives.
struct SignalsHeld::Saved {
    sigset_t mask;
};

SignalsHeld::SignalsHeld() : saved_(std::make_unique<Saved>())
{
    const sigset_t signals = StopSignals();
    sigprocmask(SIG_BLOCK, &signals, &saved_->mask);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }

}  // namespace tavrin
