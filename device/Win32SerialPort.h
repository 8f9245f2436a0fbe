#pragma once
// The serial port on Windows: the communications API with synchronous I/O.
// The driver keeps the time-outs (COMMTIMEOUTS); the open is exclusive.

#include <string>

#include "SerialPort.h"

namespace tavrin {

class Win32SerialPort : public SerialPort {
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override;  // Close()
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // Closes any earlier handle, then opens the name as ResolvePortName gives
    // it. A port that does not exist or is held yields false with nothing
    // open; refused queue sizes, line settings or time-outs yield false with
    // the port open until Close.
    bool Open(const std::string& name, int baud) override;

    // Returns once buffered output has gone out; received bytes stay.
    void Flush() override;

    // Sends n bytes; returns how many went out within 2n + 1000 ms.
    std::size_t Write(const uint8_t* data, std::size_t n) override;

    // Reads up to n bytes; ends when n arrived, at 2n + 1000 ms, or 100 ms
    // after a byte once one came.
    std::size_t Read(uint8_t* buffer, std::size_t n) override;

    // Releases the port; does nothing when not open.
    void Close() override;

private:
    void* handle_ = nullptr;  // a HANDLE; nullptr while closed
};

}  // namespace tavrin
