#include "SerialPort_win.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "PortNames.h"
#include "WideText_win.h"

namespace tavrin {

namespace {

// Recommended sizes of the driver's input and output queues.
constexpr DWORD kQueueBytes = 40;

// Input flow control: the sender is held when fewer than XoffLim bytes of the
// input buffer are free and released when at most XonLim bytes wait.
constexpr WORD kXonLimit = 2048;
constexpr WORD kXoffLimit = 512;
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

// Every field set, nothing taken over from the port's earlier state: 8N1,
// binary, DTR as input flow control, RTS raised, no XON/XOFF, and a line
// error fails every further read and write.
DCB LineSettings(int baud)
{
    static_assert(sizeof(DCB) == 28, "the device's line settings are the 28-byte DCB");
    DCB dcb = {};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = TRUE;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.XonLim = kXonLimit;
    dcb.XoffLim = kXoffLimit;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = kXon;
    dcb.XoffChar = kXoff;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    dcb.wReserved1 = 0;
    return dcb;
}

DWORD Ms(std::chrono::milliseconds duration) { return static_cast<DWORD>(duration.count()); }

// The driver keeps the time-outs itself: a read or write of n bytes ends at
// multiplier * n + constant ms, and a read once more than the interval passes
// between two bytes.
COMMTIMEOUTS DriverTimeouts(const LineTimeouts& line)
{
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = Ms(line.interval);
    timeouts.ReadTotalTimeoutMultiplier = Ms(line.perByte);
    timeouts.ReadTotalTimeoutConstant = Ms(line.constant);
    timeouts.WriteTotalTimeoutMultiplier = Ms(line.perByte);
    timeouts.WriteTotalTimeoutConstant = Ms(line.constant);
    return timeouts;
}

struct OpenError {
    DWORD error;
    OpenFailureReason reason;
};

// What CreateFile's errors say of a port: the open is exclusive, so a port in
// use by another program is refused as access denied.
constexpr OpenError kOpenErrors[] = {
    {ERROR_FILE_NOT_FOUND, OpenFailureReason::NotFound},
    {ERROR_PATH_NOT_FOUND, OpenFailureReason::NotFound},
    {ERROR_ACCESS_DENIED, OpenFailureReason::HeldByAnotherProgram},
    {ERROR_SHARING_VIOLATION, OpenFailureReason::HeldByAnotherProgram},
};

OpenFailure Because(OpenFailureReason reason, DWORD error) { return {reason, 0, "", SystemErrorText(error), ""}; }

OpenFailure OpenErrorFailure(DWORD error)
{
    for (const OpenError& entry : kOpenErrors)
        if (entry.error == error)
            return Because(entry.reason, error);
    return Because(OpenFailureReason::SystemError, error);
}

// How often the stop watch asks whether the user asked the program to end.
constexpr std::chrono::milliseconds kStopPoll{20};

}  // namespace

// A synchronous read, write or flush under the driver's time-outs cannot be
// woken by a flag. While the port is open, this thread asks every kStopPoll
// whether a stop was requested and, once one was, cancels the call under way
// on the port (CancelSynchronousIo on the thread that opened the port), which
// then returns at once with what it had transferred. It goes on cancelling,
// so a call that began just before the request ends too; it cancels nothing
// outside the port's calls.
class Win32SerialPort::StopWatch {
public:
    explicit StopWatch(std::function<bool()> stopRequested) : stopRequested_(std::move(stopRequested))
    {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &caller_, THREAD_TERMINATE,
            FALSE, 0);
        thread_ = std::thread([this] { Watch(); });
    }
    ~StopWatch()
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (caller_)
            CloseHandle(caller_);
    }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

    // Marks one call on the port while it lives.
    class Call {
    public:
        explicit Call(StopWatch* watch) : watch_(watch) { Mark(true); }
        ~Call() { Mark(false); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        void Mark(bool underWay)
        {
            if (!watch_)
                return;
            std::lock_guard lock(watch_->mutex_);
            watch_->callUnderWay_ = underWay;
        }
        StopWatch* watch_;
    };

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kStopPoll, [this] { return ending_; }))
            if (callUnderWay_ && caller_ && stopRequested_())
                CancelSynchronousIo(caller_);
    }

    std::function<bool()> stopRequested_;
    HANDLE caller_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool callUnderWay_ = false;
    bool ending_ = false;
    std::thread thread_;
};

Win32SerialPort::Win32SerialPort() = default;

Win32SerialPort::~Win32SerialPort() { Close(); }

bool Win32SerialPort::Open(const std::string& name, int baud, const LineTimeouts& timeouts)
{
    Close();
    state_.ForgetOpenFailure();
    HANDLE handle =
        CreateFileA(PortPath(name, {}).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return state_.OpenFailed(OpenErrorFailure(GetLastError()));
    handle_ = handle;
    if (state_.CanBeStopped())
        stopWatch_ = std::make_unique<StopWatch>([this] { return state_.StopRequested(); });
    if (!SetupComm(handle, kQueueBytes, kQueueBytes))
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused, GetLastError()));
    DCB line = LineSettings(baud);
    const bool lineSet = SetCommState(handle, &line) != 0;
    const DWORD lineError = GetLastError();
    COMMTIMEOUTS driverTimeouts = DriverTimeouts(timeouts);
    const bool timeoutsSet = SetCommTimeouts(handle, &driverTimeouts) != 0;
    if (!lineSet || !timeoutsSet)
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused, lineSet ? GetLastError() : lineError));
    return true;
}

// Once a stop was requested, no call starts: each would be cancelled anyway.
void Win32SerialPort::Flush()
{
    if (handle_ && !state_.StopRequested()) {
        const StopWatch::Call call(stopWatch_.get());
        FlushFileBuffers(handle_);
    }
}

std::size_t Win32SerialPort::Write(const uint8_t* data, std::size_t n)
{
    DWORD written = 0;
    if (handle_ && !state_.StopRequested()) {
        const StopWatch::Call call(stopWatch_.get());
        WriteFile(handle_, data, static_cast<DWORD>(n), &written, nullptr);
    }
    return written;
}

std::size_t Win32SerialPort::Read(uint8_t* buffer, std::size_t n)
{
    DWORD got = 0;
    if (handle_ && !state_.StopRequested()) {
        const StopWatch::Call call(stopWatch_.get());
        ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr);
    }
    return got;
}

void Win32SerialPort::Close()
{
    if (!handle_)
        return;
    stopWatch_.reset();
    CloseHandle(handle_);
    handle_ = nullptr;
}

std::unique_ptr<SerialPort> MakeSystemPort(const std::string&) { return std::make_unique<Win32SerialPort>(); }

}  // namespace tavrin
