#pragma once
// A port that writes every transfer of the port it wraps to a stream, one line
// each: milliseconds since the open, the direction and the bytes in hex.
// The exchanges over it are those over the wrapped port, byte for byte.

#include <chrono>
#include <ostream>

#include "SerialPort.h"

namespace tavrin {

class TracingPort : public SerialPort {
public:
    // port and out must outlive this object.
    TracingPort(SerialPort& port, std::ostream& out) : port_(port), out_(out) { }

    // "0 ms open COM1: ok" (or "failed")
    bool Open(const std::string& name, int baud, const LineTimeouts& timeouts) override;
    const OpenFailure& LastOpenFailure() const override { return port_.LastOpenFailure(); }
    void Flush() override;
    std::size_t Write(const uint8_t* data, std::size_t n) override;  // "12 ms > 11 FF"
    std::size_t Read(uint8_t* buffer, std::size_t n) override;  // "15 ms < EE 00", "1004 ms < (0 of 2)"
    void Close() override;  // "1200 ms close"
    void ShareHolderLook(bool on) override { port_.ShareHolderLook(on); }
    void StopWaitsWhen(std::function<bool()> stopRequested) override { port_.StopWaitsWhen(std::move(stopRequested)); }

private:
    void Line(const std::string& text);
    void Transfer(char direction, const uint8_t* bytes, std::size_t count, std::size_t asked);

    SerialPort& port_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
};

}  // namespace tavrin
