#pragma once
// The serial port on Linux: a terminal device in raw mode, 8N1, with
// the time-outs given at the open kept by poll on the monotonic clock. The port is
// exclusive: an flock on the node and the lock file in the lock folder keep out
// every other handle, of this program or another, root's included, and a
// program that took neither is found in /proc before the port is changed.

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "PortHolders_linux.h"
#include "PortLock_linux.h"
#include "PortState.h"
#include "SerialPort.h"

namespace tavrin {

class LinuxSerialPort : public SerialPort {
public:
    // portsDir: the folder of "COMn" aliases; lockDir: where lock files live.
    explicit LinuxSerialPort(std::string portsDir, std::string lockDir = "/run/lock");
    ~LinuxSerialPort() override;  // Close()
    LinuxSerialPort(const LinuxSerialPort&) = delete;
    LinuxSerialPort& operator=(const LinuxSerialPort&) = delete;

    // Closes any earlier handle, then opens the name (Windows-1251) as
    // PortPath gives it. A missing node, a serial port with no UART behind it,
    // one that is no terminal or is one of the machine's own (IsSystemTerminal:
    // the user's terminal, the console), or one already held (an flock, a lock
    // file, TIOCEXCL, another process that has the node open with no lock,
    // found in /proc) yields false with nothing left open and the port as it
    // was: no line setting changed, nothing flushed, nothing written. Settings
    // the line rejects (an unsupported baud rate, for one) yield false with the
    // port open and held until Close. LastOpenFailure says which, naming the
    // holder where the lock file or /proc tells it. Where the driver allows it,
    // the port is set to low latency until Close.
    bool Open(const std::string& name, int baud, const LineTimeouts& timeouts) override;
    const OpenFailure& LastOpenFailure() const override { return state_.LastOpenFailure(); }

    // Waits until buffered output has gone out; received bytes stay.
    void Flush() override;

    // Sends n bytes; returns how many went out within timeouts.Total(n). A
    // hang-up or line error ends it at once with the count so far.
    std::size_t Write(const uint8_t* data, std::size_t n) override;

    // Reads up to n bytes; ends when n arrived, at timeouts.Total(n),
    // timeouts.interval after the last byte once one came, or at once on a
    // hang-up or line error.
    std::size_t Read(uint8_t* buffer, std::size_t n) override;

    // Gives the terminal back its settings
    // (and latency) from before the open, releases the locks and the node;
    // does nothing when not open.
    void Close() override;

    void ShareHolderLook(bool on) override;
    void StopWaitsWhen(std::function<bool()> stopRequested) override { state_.StopWaitsWhen(std::move(stopRequested)); }

private:
    using Clock = std::chrono::steady_clock;

    enum class Wait { Ready, TimedOut, HungUp };

    bool TakeNode(const std::string& path);
    bool HoldExclusively(const struct stat& node);
    const HolderLook& Look();
    std::optional<PortHolder> LockOwner(const std::string& node) const;
    bool ApplyLineSettings(int baud);
    Wait WaitFor(int fd, short events, Clock::time_point deadline);

    std::string portsDir_;
    PortState state_;
    PortLock lock_;
    int fd_ = -1;
    LineTimeouts timeouts_{};  // as the last Open gave them
    bool exclusive_ = false;  // this handle set TIOCEXCL
    bool lowLatencySet_ = false;  // this handle set ASYNC_LOW_LATENCY
    std::optional<termios> savedSettings_;  // the terminal's settings before ours
    bool shareLook_ = false;  // ShareHolderLook is on
    std::optional<HolderLook> look_;  // the last look, kept while it is shared
};

}  // namespace tavrin
