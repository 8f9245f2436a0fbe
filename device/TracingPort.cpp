/*
 * Forwards every call to the wrapped port and writes one timed line to the stream for each open,
 * transfer and close. Open restarts the clock, so each line's milliseconds count from the latest
 * open. Transfers show only the bytes the wrapped port actually moved.
 */
#include "TracingPort.h"

#include <cstdio>

#include "PortNames.h"

namespace tavrin {

bool TracingPort::Open(const std::string& name, int baud, const LineTimeouts& timeouts)
{
    // Restarted before the wrapped open, so the open line itself reads near 0 ms.
    begun_ = std::chrono::steady_clock::now();
    const bool opened = port_.Open(name, baud, timeouts);
    Line("open " + PortNameUtf8(name) + (opened ? ": ok" : ": failed"));
    return opened;
}

void TracingPort::Flush() { port_.Flush(); }

std::size_t TracingPort::Write(const uint8_t* data, std::size_t n)
{
    const std::size_t written = port_.Write(data, n);
    Transfer('>', data, written, n);
    return written;
}

std::size_t TracingPort::Read(uint8_t* buffer, std::size_t n)
{
    const std::size_t received = port_.Read(buffer, n);
    Transfer('<', buffer, received, n);
    return received;
}

void TracingPort::Close()
{
    port_.Close();
    Line("close");
}

void TracingPort::Line(const std::string& text)
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun_);
    out_ << elapsed.count() << " ms " << text << std::endl;
}

// A short transfer says how many bytes were asked for.
void TracingPort::Transfer(char direction, const uint8_t* bytes, std::size_t count, std::size_t asked)
{
    std::string text(1, direction);
    for (std::size_t i = 0; i < count; ++i) {
        // A space, two hex digits and the terminator fit in four chars.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
        text += hex;
    }
    // A read of 2 that got nothing gives "< (0 of 2)".
    if (count < asked)
        text += " (" + std::to_string(count) + " of " + std::to_string(asked) + ")";
    Line(text);
}

}  // namespace tavrin
