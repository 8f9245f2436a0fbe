/*
 * Turns SIGINT and SIGTERM into a polled flag, and lets a SignalsHeld span block both so that a
 * signal waits until the span ends.
 */
#include "StopSignal.h"

#include <signal.h>
#include <time.h>

namespace tavrin::cli {

namespace {

volatile sig_atomic_t stopRequested = 0;

extern "C" void OnStopSignal(int) { stopRequested = 1; }

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void InstallStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

bool SleepUnlessStopped(int ms)
{
    constexpr int kStepMs = 50;
    for (int slept = 0; slept < ms && !StopRequested(); slept += kStepMs) {
        // The last step is shortened so that the steps add up to ms: for ms 120 they are 50, 50
        // and 20.
        const int step = ms - slept < kStepMs ? ms - slept : kStepMs;
        const timespec pause = {0, step * 1000000L};
        nanosleep(&pause, nullptr);
    }
    return !StopRequested();
}

// SIGINT and SIGTERM stay pending while a holder lives.
struct SignalsHeld::Saved {
    sigset_t mask;
};

SignalsHeld::SignalsHeld() : saved_(std::make_unique<Saved>())
{
    const sigset_t signals = StopSignals();
    // The old mask is saved so that the destructor restores it, which delivers any stop signal
    // left pending.
    sigprocmask(SIG_BLOCK, &signals, &saved_->mask);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }

}  // namespace tavrin::cli
