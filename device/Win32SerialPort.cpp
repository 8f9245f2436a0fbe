#include "Win32SerialPort.h"

#include <windows.h>

#include <string>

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

// A read of n bytes ends at 2n + 1000 ms, or once more than 100 ms pass
// between two bytes; a write of n bytes ends at 2n + 1000 ms.
COMMTIMEOUTS DeviceTimeouts()
{
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = 100;
    timeouts.ReadTotalTimeoutMultiplier = 2;
    timeouts.ReadTotalTimeoutConstant = 1000;
    timeouts.WriteTotalTimeoutMultiplier = 2;
    timeouts.WriteTotalTimeoutConstant = 1000;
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

OpenFailure Because(OpenFailureReason reason, DWORD error) { return {reason, 0, "", SystemErrorText(error)}; }

OpenFailure OpenErrorFailure(DWORD error)
{
    for (const OpenError& entry : kOpenErrors)
        if (entry.error == error)
            return Because(entry.reason, error);
    return Because(OpenFailureReason::SystemError, error);
}

}  // namespace

Win32SerialPort::~Win32SerialPort() { Close(); }

bool Win32SerialPort::Open(const std::string& name, int baud)
{
    Close();
    ForgetOpenFailure();
    HANDLE handle =
        CreateFileA(PortPath(name, {}).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return OpenFailed(OpenErrorFailure(GetLastError()));
    handle_ = handle;
    if (!SetupComm(handle, kQueueBytes, kQueueBytes))
        return OpenFailed(Because(OpenFailureReason::SettingsRefused, GetLastError()));
    DCB line = LineSettings(baud);
    const bool lineSet = SetCommState(handle, &line) != 0;
    const DWORD lineError = GetLastError();
    COMMTIMEOUTS timeouts = DeviceTimeouts();
    const bool timeoutsSet = SetCommTimeouts(handle, &timeouts) != 0;
    if (!lineSet || !timeoutsSet)
        return OpenFailed(Because(OpenFailureReason::SettingsRefused, lineSet ? GetLastError() : lineError));
    return true;
}

void Win32SerialPort::Flush()
{
    if (handle_)
        FlushFileBuffers(handle_);
}

std::size_t Win32SerialPort::Write(const uint8_t* data, std::size_t n)
{
    DWORD written = 0;
    if (handle_)
        WriteFile(handle_, data, static_cast<DWORD>(n), &written, nullptr);
    return written;
}

std::size_t Win32SerialPort::Read(uint8_t* buffer, std::size_t n)
{
    DWORD got = 0;
    if (handle_)
        ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr);
    return got;
}

void Win32SerialPort::Close()
{
    if (!handle_)
        return;
    CloseHandle(handle_);
    handle_ = nullptr;
}

std::unique_ptr<SerialPort> MakeSystemPort(const std::string&) { return std::make_unique<Win32SerialPort>(); }

}  // namespace tavrin
