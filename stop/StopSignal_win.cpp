#include "StopSignal.h"

#include <windows.h>

#include <atomic>

namespace tavrin {

namespace {

std::atomic<bool> stopRequested = false;
std::atomic<bool> endAtOnce = false;

// How long a one-exchange command has to answer a stop itself.
constexpr DWORD kStopAnswerMs = 200;

// Set with the flag, so that a sleep ends at once.
HANDLE StopEvent()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Runs on a thread of its own, so it cuts no call short. Windows ends the
// process as soon as the handler of a window close, log-off or shut-down
// returns; this one waits instead, and the process ends when the main thread
// has closed the port and returns from main. A one-exchange command that is
// still waiting after kStopAnswerMs (a serial wait that Wine cannot cancel)
// ends here, the exchange cut short: what the device got is what was sent.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    stopRequested = true;
    SetEvent(StopEvent());
    if (endAtOnce) {
        Sleep(kStopAnswerMs);
        SayInterrupted();
        ExitProcess(static_cast<UINT>(StoppedExitStatus()));
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void InstallStopHandlers()
{
    StopEvent();
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested() { return stopRequested; }

void EndTheProgramIfAStopIsNotAnswered() { endAtOnce = true; }

// The status Windows gives a console program that Ctrl-C ended.
int StoppedExitStatus() { return static_cast<int>(0xC000013AL); }

// A reader that has gone shows only as a write that fails, which the caller sees.
bool StandardOutputGone() { return false; }

bool SleepUnlessStopped(int ms)
{
    WaitForSingleObject(StopEvent(), static_cast<DWORD>(ms));
    return !StopRequested();
}

// A console event never interrupts a call, so there is nothing to hold back.
struct SignalsHeld::Saved { };

SignalsHeld::SignalsHeld() = default;

SignalsHeld::~SignalsHeld() = default;

}  // namespace tavrin
