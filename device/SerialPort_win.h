#pragma once
// The serial port on Windows: the communications API with synchronous I/O.
// The open is exclusive; the driver keeps the time-outs (COMMTIMEOUTS), so
// reads and writes end as SerialPort describes with no timing of our own.
// A stop request cancels the call under way (CancelSynchronousIo from the
// port's stop watch), since no flag can wake a synchronous call. Wine does
// the waits of a synchronous serial read or write in the calling thread,
// where nothing cancels them: under Wine a stop takes effect when the call
// under way ends, at the latest at its time-out, and no further call starts.

#include <memory>
#include <string>

#include "PortState.h"
#include "SerialPort.h"

namespace tavrin {

class Win32SerialPort : public SerialPort {
public:
    Win32SerialPort();
    ~Win32SerialPort() override;  // Close()
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // Closes any earlier handle, then opens the name as PortPath gives it. A
    // port that does not exist or is held yields false with nothing open;
    // refused queue sizes, line settings or time-outs yield false with the port
    // open until Close. LastOpenFailure says which, with the system's text.
    bool Open(const std::string& name, int baud, const LineTimeouts& timeouts) override;
    const OpenFailure& LastOpenFailure() const override { return state_.LastOpenFailure(); }
    void Flush() override;
    std::size_t Write(const uint8_t* data, std::size_t n) override;
    std::size_t Read(uint8_t* buffer, std::size_t n) override;
    void Close() override;
    void ShareHolderLook(bool) override { }  // Windows makes no look: its open is exclusive
    void StopWaitsWhen(std::function<bool()> stopRequested) override { state_.StopWaitsWhen(std::move(stopRequested)); }

private:
    class StopWatch;

    PortState state_;
    void* handle_ = nullptr;  // a HANDLE; nullptr while closed
    std::unique_ptr<StopWatch> stopWatch_;  // while open, when a stop can be requested
};

}  // namespace tavrin
