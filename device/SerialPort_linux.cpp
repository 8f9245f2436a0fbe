#include "SerialPort_linux.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>

#include "PortHolders_linux.h"
#include "PortNames.h"
#include "SerialDevices.h"
#include "SystemTerminals_linux.h"

namespace tavrin {

namespace {

struct BaudSpeed {
    int baud;
    speed_t speed;
};

constexpr BaudSpeed kSpeeds[] = {
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
};

std::optional<speed_t> SpeedFor(int baud)
{
    auto found = std::find_if(
        std::begin(kSpeeds), std::end(kSpeeds), [baud](const BaudSpeed& entry) { return entry.baud == baud; });
    if (found == std::end(kSpeeds))
        return std::nullopt;
    return found->speed;
}

// The system's words for an error, in the user's language where the program has set
// its locale, turned from the locale's encoding into UTF-8; none when they cannot be.
std::string SystemText(int error)
{
    const std::string text = std::strerror(error);
    const char* encoding = nl_langinfo(CODESET);
    if (std::strcmp(encoding, "UTF-8") == 0)
        return text;
    const iconv_t toUtf8 = iconv_open("UTF-8", encoding);
    if (toUtf8 == iconv_t(-1))
        return {};
    std::string converted(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    const bool whole = iconv(toUtf8, &in, &inLeft, &out, &outLeft) != std::size_t(-1);
    iconv_close(toUtf8);
    if (!whole)
        return {};
    converted.resize(converted.size() - outLeft);
    return converted;
}

OpenFailure Because(OpenFailureReason reason, int error = 0)
{
    return {reason, 0, "", error != 0 ? SystemText(error) : "", ""};
}

OpenFailure HeldBy(std::optional<PortHolder> holder, int error = 0)
{
    OpenFailure why = Because(OpenFailureReason::HeldByAnotherProgram, error);
    if (holder) {
        why.holderPid = holder->pid;
        why.holderName = holder->program;
    }
    return why;
}

struct OpenError {
    int error;
    OpenFailureReason reason;
};

// What the errors of open(2) say of a port; any other is a SystemError.
constexpr OpenError kOpenErrors[] = {
    {ENOENT, OpenFailureReason::NotFound},
    {ENOTDIR, OpenFailureReason::NotFound},
    {ENXIO, OpenFailureReason::NotFound},  // a node with no device behind it
    {ENODEV, OpenFailureReason::NotFound},
    {ELOOP, OpenFailureReason::NotFound},
    {EACCES, OpenFailureReason::PermissionDenied},
    {EPERM, OpenFailureReason::PermissionDenied},
    {EROFS, OpenFailureReason::PermissionDenied},
    {EBUSY, OpenFailureReason::HeldByAnotherProgram},  // TIOCEXCL
    {EISDIR, OpenFailureReason::NotASerialDevice},
};

OpenFailureReason ReasonForOpenError(int error)
{
    auto found = std::find_if(std::begin(kOpenErrors), std::end(kOpenErrors),
        [error](const OpenError& entry) { return entry.error == error; });
    return found == std::end(kOpenErrors) ? OpenFailureReason::SystemError : found->reason;
}

// The driver's serial settings; nothing for a terminal that has none (a
// pseudo-terminal answers ENOTTY).
std::optional<serial_struct> SerialSettings(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return std::nullopt;
    return serial;
}

// Sets or clears ASYNC_LOW_LATENCY; true when the driver took it.
bool SetLowLatency(int fd, bool on)
{
    std::optional<serial_struct> serial = SerialSettings(fd);
    if (!serial)
        return false;
    serial->flags = on ? (serial->flags | ASYNC_LOW_LATENCY) : (serial->flags & ~ASYNC_LOW_LATENCY);
    return ioctl(fd, TIOCSSERIAL, &*serial) == 0;
}

// The node open on fd as the lock file names it: the device itself, not a
// link to it. The kernel names it in one step; without /proc every link on
// the way is followed.
std::string DeviceNode(int fd, const std::string& path)
{
    char node[PATH_MAX];
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(descriptor.c_str(), node, sizeof node);
    if (length > 0 && length < static_cast<ssize_t>(sizeof node) && node[0] == '/')
        return std::string(node, static_cast<std::size_t>(length));
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

}  // namespace

LinuxSerialPort::LinuxSerialPort(std::string portsDir, std::string lockDir)
    : portsDir_(std::move(portsDir)), lock_(std::move(lockDir))
{
}

LinuxSerialPort::~LinuxSerialPort() { Close(); }

bool LinuxSerialPort::Open(const std::string& name, int baud, const LineTimeouts& timeouts)
{
    Close();
    state_.ForgetOpenFailure();
    timeouts_ = timeouts;
    const std::string path = PortPath(name, portsDir_);
    if (path.empty())
        return state_.OpenFailed(Because(OpenFailureReason::NotFound, ENOENT));
    if (!TakeNode(path)) {
        Close();
        return false;
    }
    return ApplyLineSettings(baud);
}

// The living owner of the node's lock file, if any.
std::optional<PortHolder> LinuxSerialPort::LockOwner(const std::string& node) const
{
    const long pid = lock_.Owner(node);
    if (pid == 0)
        return std::nullopt;
    return PortHolder{pid, ProgramName(pid)};
}

// Opens the node and makes it ours alone. Nothing is taken from a node that
// is no device's terminal, nor from one that another process has open: a
// program that takes no lock (a terminal program, a modem manager probing a
// new adapter) would otherwise read the device's bytes along with us. Such a
// port is left as it was found: the look for its holder ends before the
// port's first change (its latency, its line settings, its flush).
bool LinuxSerialPort::TakeNode(const std::string& path)
{
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        const OpenFailureReason reason = ReasonForOpenError(error);
        struct stat node { };
        if (reason == OpenFailureReason::HeldByAnotherProgram && stat(path.c_str(), &node) == 0)
            return state_.OpenFailed(HeldBy(Look().HolderOf(node), error));
        OpenFailure why = Because(reason, error);
        if (reason == OpenFailureReason::PermissionDenied)
            why.group = GroupThatMayOpen(path);
        return state_.OpenFailed(why);
    }
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::NotASerialDevice, errno));
    struct stat node { };
    if (fstat(fd_, &node) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::SystemError, errno));
    if (IsSystemTerminal(node.st_rdev))
        return state_.OpenFailed(Because(OpenFailureReason::NotASerialDevice));
    // A serial port of the machine with no UART behind it (most /dev/ttyS*)
    // opens, and then stays silent: it counts as absent.
    std::optional<serial_struct> serial = SerialSettings(fd_);
    if (serial && serial->type == PORT_UNKNOWN)
        return state_.OpenFailed(Because(OpenFailureReason::NotFound));
    // Another handle of this program, or a program that this user cannot see
    // in /proc, is named by its lock file where it made one.
    const std::string device = DeviceNode(fd_, path);
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || !lock_.Acquire(device)) {
        std::optional<PortHolder> owner = LockOwner(device);
        return state_.OpenFailed(HeldBy(owner ? owner : Look().HolderOf(node)));
    }
    if (!HoldExclusively(node))
        return false;
    // An FTDI-style adapter holds each reply back by its latency timer unless told otherwise.
    if (serial && (serial->flags & ASYNC_LOW_LATENCY) == 0)
        lowLatencySet_ = SetLowLatency(fd_, true);
    // Whatever the terminal was set to goes back at the close: a stale alias
    // can lead to a terminal that someone else uses, the console among them.
    savedSettings_ = settings;
    return true;
}

// Sets the terminal's exclusive flag (TIOCEXCL), which keeps every later open
// out but root's, and then looks for a process that opened the node before.
// Root passes another program's flag, so it is looked at first. A
// pseudo-terminal keeps the flag after its holder has gone, as long as its
// other end is open: a flag that a whole look into /proc, taken now, found no
// other handle behind is stale, and the port is taken over as after a stale
// lock file, the flag left standing as it was found.
bool LinuxSerialPort::HoldExclusively(const struct stat& node)
{
    int heldExclusively = 0;
    if (ioctl(fd_, TIOCGEXCL, &heldExclusively) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::SystemError, errno));
    if (heldExclusively != 0) {
        const HolderLook look = LookForHolders();
        const std::optional<PortHolder> holder = look.HolderOf(node);
        return (look.Complete() && !holder) || state_.OpenFailed(HeldBy(holder));
    }
    if (ioctl(fd_, TIOCEXCL) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::SystemError, errno));
    exclusive_ = true;
    const std::optional<PortHolder> holder = Look().HolderOf(node);
    return !holder || state_.OpenFailed(HeldBy(holder));
}

// The look for other holders: one for each open, or while it is shared, the
// first open's for all of them.
const HolderLook& LinuxSerialPort::Look()
{
    if (!shareLook_ || !look_)
        look_ = LookForHolders();
    return *look_;
}

void LinuxSerialPort::ShareHolderLook(bool on)
{
    shareLook_ = on;
    look_.reset();
}

// Sets every line setting afresh, whatever the port held before: raw 8N1 at
// the given rate, no flow control, modem status ignored, DTR and RTS raised.
bool LinuxSerialPort::ApplyLineSettings(int baud)
{
    std::optional<speed_t> speed = SpeedFor(baud);
    if (!speed)
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused, EINVAL));
    termios line = *savedSettings_;  // what the open read; the fields not set here stay
    line.c_iflag = 0;
    line.c_oflag = 0;
    line.c_lflag = 0;
    line.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
    std::fill(std::begin(line.c_cc), std::end(line.c_cc), 0);
    // With VMIN 0 a read of an empty queue gives 0, which would look like a
    // hang-up; with 1 it gives EAGAIN, and poll does the waiting.
    line.c_cc[VMIN] = 1;
    if (cfsetispeed(&line, *speed) != 0 || cfsetospeed(&line, *speed) != 0 || tcsetattr(fd_, TCSANOW, &line) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused, errno));
    // A new handle starts with an empty input queue, as on the Windows driver:
    // bytes that came while no one held the port belong to no exchange.
    tcflush(fd_, TCIFLUSH);

    // tcsetattr succeeds when any part was taken, so read back what holds.
    termios applied{};
    constexpr tcflag_t frame = CSIZE | PARENB | CSTOPB | CRTSCTS;
    if (tcgetattr(fd_, &applied) != 0 || cfgetospeed(&applied) != *speed || cfgetispeed(&applied) != *speed ||
        (applied.c_cflag & frame) != CS8 || (applied.c_iflag & (IXON | IXOFF)) != 0)
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused));

    // A pseudo-terminal has no modem lines; it refuses the request, harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd_, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        return state_.OpenFailed(Because(OpenFailureReason::SettingsRefused, errno));
    return true;
}

void LinuxSerialPort::Flush()
{
    if (fd_ < 0)
        return;
    while (tcdrain(fd_) != 0 && errno == EINTR && !state_.StopRequested()) { }
}

std::size_t LinuxSerialPort::Write(const uint8_t* data, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    const Clock::time_point deadline = Clock::now() + timeouts_.Total(n);
    std::size_t sent = 0;
    while (sent < n) {
        ssize_t written = write(fd_, data + sent, n - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written == 0 || errno != EAGAIN || WaitFor(fd_, POLLOUT, deadline) != Wait::Ready) {
            break;
        }
    }
    return sent;
}

std::size_t LinuxSerialPort::Read(uint8_t* buffer, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    const Clock::time_point deadline = Clock::now() + timeouts_.Total(n);
    Clock::time_point end = deadline;
    std::size_t got = 0;
    while (got < n) {
        ssize_t count = read(fd_, buffer + got, n - got);
        if (count > 0) {
            got += static_cast<std::size_t>(count);
            end = std::min(deadline, Clock::now() + timeouts_.interval);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the line hung up; any error but "nothing yet" ends it too.
        if (count == 0 || errno != EAGAIN)
            break;
        Wait wait = WaitFor(fd_, POLLIN, end);
        if (wait == Wait::TimedOut)
            break;
        if (wait == Wait::HungUp) {
            count = read(fd_, buffer + got, n - got);
            got += count > 0 ? static_cast<std::size_t>(count) : 0;
            break;
        }
    }
    return got;
}

// Blocks in ppoll on fd, never spinning: Ready when events are possible,
// TimedOut at the deadline or once a stop is requested, HungUp when the line
// is gone or the descriptor failed.
LinuxSerialPort::Wait LinuxSerialPort::WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || state_.StopRequested())
            return Wait::TimedOut;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        timespec timeout{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        pollfd node{fd, events, 0};
        int ready = ppoll(&node, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (node.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return Wait::HungUp;
        if (ready > 0)
            return Wait::Ready;
    }
}

void LinuxSerialPort::Close()
{
    if (fd_ < 0)
        return;
    if (savedSettings_)
        tcsetattr(fd_, TCSANOW, &*savedSettings_);
    savedSettings_.reset();
    if (lowLatencySet_)
        SetLowLatency(fd_, false);
    lowLatencySet_ = false;
    // The exclusive flag belongs to the terminal, not to this handle: only the
    // handle that set it may clear it.
    if (exclusive_)
        ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
    exclusive_ = false;
    lock_.Release();
}

std::unique_ptr<SerialPort> MakeSystemPort(const std::string& portsDir)
{
    return std::make_unique<LinuxSerialPort>(portsDir);
}

}  // namespace tavrin
