#pragma once
// A serial port as the device exchanges see it: opened for one exchange,
// judged only by the byte counts that its reads and writes report.
// Each platform has its own implementation beside this file; the interface
// holds no state, so a wrapper forwards every call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavrin {

// Why a port would not open. Windows tells NotFound, HeldByAnotherProgram
// (for any access it refuses: its open is exclusive), SettingsRefused and
// SystemError, and names no holder; Linux tells them all.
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
    long holderPid = 0;  // for a held port: the holder's process ID, 0 when unknown (always on Windows)
    std::string holderName;  // and its program name ("minicom") as the kernel keeps it, "" when unknown
    std::string systemText;  // the system's own words (UTF-8), "" when it gave none
    // For a port this user may not open: the group whose members may
    // ("dialout"), "" when only the node's owner may (always on Windows).
    std::string group;

    // The holder as the messages name it ("minicom, PID 4242"), "" when
    // unknown. Any user names a program of theirs as they like: its control
    // characters are escaped as a port name's are.
    std::string Holder() const;
};

// How long a transfer may take, as the caller's protocol needs it. A read or
// write of n bytes ends at the latest perByte * n + constant after it starts;
// a read also ends interval after the last byte once one came.
struct LineTimeouts {
    std::chrono::milliseconds perByte;
    std::chrono::milliseconds constant;
    std::chrono::milliseconds interval;

    // The longest a transfer of n bytes may take.
    std::chrono::milliseconds Total(std::size_t n) const
    {
        return perByte * static_cast<std::chrono::milliseconds::rep>(n) + constant;
    }
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the named port exclusively at the given baud rate, 8N1, raw; its
    // reads and writes keep timeouts until Close. True only when the port is
    // open and both the line settings and the time-outs were applied; a false
    // result may leave it open, and the caller's Close releases it.
    virtual bool Open(const std::string& name, int baud, const LineTimeouts& timeouts) = 0;

    // Why the port would not open: after an Open that gave false; reason
    // None otherwise.
    virtual const OpenFailure& LastOpenFailure() const = 0;

    // True when the last Open gave false.
    bool OpenRefused() const { return LastOpenFailure().reason != OpenFailureReason::None; }

    // Returns once buffered output has gone out; discards no received byte.
    virtual void Flush() = 0;

    // Sends n bytes; returns how many went out within timeouts.Total(n).
    virtual std::size_t Write(const uint8_t* data, std::size_t n) = 0;

    // Reads up to n bytes; returns how many arrived (0..n). Ends at the latest
    // timeouts.Total(n) after the start, and timeouts.interval after the last
    // byte once one came.
    virtual std::size_t Read(uint8_t* buffer, std::size_t n) = 0;

    // Another program that has the port open and takes no lock of any kind
    // is kept from the exchange, and its port is left as it was: Open gives
    // false having changed no line setting, flushed nothing and written
    // nothing. Windows refuses the open itself, to every other program. On
    // Linux Open looks for it in /proc before its first change to the port,
    // and sees what this user may see there (its own processes; root, every
    // process) up to its bound (see PortHolders_linux.h).

    // While on, one look for other holders serves every Open that follows,
    // instead of a look of each Open's own: for a run of opens over many
    // ports (the search). A program that opens a port after the first of
    // these opens has looked is not seen. Windows makes no look.
    virtual void ShareHolderLook(bool on) = 0;

    // Releases the port and its locks; does nothing when it is not open.
    virtual void Close() = 0;

    // While stopRequested gives true (the user asked the program to end), a
    // wait of a read, write or flush ends at once, a read's or write's as at
    // its time-out, and on Windows no call starts. It is asked before each
    // wait of a read or write and during a wait: on Linux when a signal
    // interrupts it (a flush asks only then), on Windows every 20 ms from a
    // thread of the port's own, so stopRequested must be safe to call from
    // any thread. That thread starts at Open: on Windows give this before
    // Open, or a wait under way runs to its end, as it does under Wine, which
    // cannot cut a serial wait short.
    virtual void StopWaitsWhen(std::function<bool()> stopRequested) = 0;
};

// The port of this platform. portsDir is the folder of port aliases
// (ports/COMn beside the executable) that "COMn" names resolve through.
std::unique_ptr<SerialPort> MakeSystemPort(const std::string& portsDir);

}  // namespace tavrin
