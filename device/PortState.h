#pragma once
// What a port implementation keeps beside its handle for SerialPort's
// promises: the stop predicate that its waits ask, and why its last Open
// failed. Each implementation holds one; the interface holds nothing.

#include <functional>
#include <utility>

#include "SerialPort.h"

namespace tavrin {

class PortState {
public:
    void StopWaitsWhen(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    bool StopRequested() const { return stopRequested_ && stopRequested_(); }
    bool CanBeStopped() const { return static_cast<bool>(stopRequested_); }

    const OpenFailure& LastOpenFailure() const { return openFailure_; }
    // For Open: forgets the last failure at its start, and keeps why it fails
    // (returning false, Open's result).
    void ForgetOpenFailure() { openFailure_ = {}; }
    bool OpenFailed(OpenFailure why)
    {
        openFailure_ = std::move(why);
        return false;
    }

private:
    std::function<bool()> stopRequested_;
    OpenFailure openFailure_;
};

}  // namespace tavrin
