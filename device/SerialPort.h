#pragma once
// A serial port as the device exchanges see it: opened for one exchange,
// judged only by the byte counts that its reads and writes report.
// Each platform has its own implementation beside this file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavrin {

// Why a port would not open.
enum class OpenFailureReason {
    None,  // the last open succeeded, or there was none
    NotFound,  // no such port, or a serial port with no hardware behind it
    PermissionDenied,  // this user may not open it
    HeldByAnotherProgram,  // another program has it open, or holds its lock
    NotASerialDevice,  // the name leads to something that is no serial port
    SettingsRefused,  // the port opened but refused the line settings or time-outs
    SystemError,  // any other refusal; the system's text says what
};

struct OpenFailure {
    OpenFailureReason reason = OpenFailureReason::None;
    long holderPid = 0;  // for a held port: the holder's process ID, 0 when unknown
    std::string holderName;  // and its program name ("minicom"), "" when unknown
    std::string systemText;  // the system's own words (UTF-8), "" when it gave none

    // The holder as the messages name it ("minicom, PID 4242"), "" when unknown.
    std::string Holder() const
    {
        if (holderPid == 0)
            return {};
        return (holderName.empty() ? "" : holderName + ", ") + "PID " + std::to_string(holderPid);
    }
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the named port exclusively at the given baud rate, 8N1, raw, with the
    // device's time-outs. True only when the port is open and both the line
    // settings and the time-outs were applied; a false result may leave it open,
    // and the caller's Close releases it. Another program that has the port
    // open may be found only after a true result (see below).
    virtual bool Open(const std::string& name, int baud) = 0;

    // Why the port would not open: after an Open that gave false, and after
    // one that gave true when the port found another holder later; reason
    // None otherwise.
    virtual const OpenFailure& LastOpenFailure() const { return openFailure_; }

    // True when the last Open gave false, or the port closed itself after it.
    bool OpenRefused() const { return LastOpenFailure().reason != OpenFailureReason::None; }

    // Returns once buffered output has gone out; discards no received byte.
    virtual void Flush() = 0;

    // Sends n bytes; returns how many went out, within 2n + 1000 ms.
    virtual std::size_t Write(const uint8_t* data, std::size_t n) = 0;

    // Reads up to n bytes; returns how many arrived (0..n). Ends at the latest
    // 2n + 1000 ms after the start, and 100 ms after the last byte once one came.
    virtual std::size_t Read(uint8_t* buffer, std::size_t n) = 0;

    // Another program that has the port open and takes no lock of any kind
    // is kept from the exchange. Windows refuses the open itself. On Linux the
    // look for it (into /proc) runs beside the exchange: the first Write after
    // the open (the command) may reach the device before the look ends, but
    // no later Write goes out and no received byte is given before it has
    // found no other holder, within each call's own time-out. When it finds
    // one, the port closes itself: that Read or Write and all after it give 0
    // bytes, and LastOpenFailure names the holder as a refused Open would.

    // Releases the port and its locks; does nothing when it is not open.
    virtual void Close() = 0;

    // From now on every wait of a read, write or flush ends at once, as at
    // its time-out, while stopRequested gives true (the user asked the program
    // to end). It is asked before each wait, and during one: on POSIX when a
    // signal interrupts it, on Windows every 20 ms from a thread of the port's
    // own, so stopRequested must be safe to call from any thread.
    void StopWaitsWhen(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }

protected:
    bool StopRequested() const { return stopRequested_ && stopRequested_(); }
    bool CanBeStopped() const { return static_cast<bool>(stopRequested_); }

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

// The port of this platform. portsDir is the folder of port aliases
// (ports/COMn beside the executable) that "COMn" names resolve through.
std::unique_ptr<SerialPort> MakeSystemPort(const std::string& portsDir);

constexpr int kDeviceBaud = 19200;

}  // namespace tavrin
