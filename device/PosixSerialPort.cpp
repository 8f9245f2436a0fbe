#include "PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>

#include "Cp1251.h"
#include "PortNames.h"

namespace tavrin {

namespace {

using std::chrono::milliseconds;

// The byte-interval rule: once a byte has come, a read ends when the next
// one is this late.
constexpr milliseconds kReadInterval{100};

// Time allowed for a transfer of n bytes: 2 ms a byte and 1000 ms on top.
milliseconds TotalTimeout(std::size_t n) { return milliseconds(2 * n + 1000); }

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

// Whether a process other than this one has the terminal of fd open. Only
// root gets here (for others the kernel refuses to open a terminal that is
// held exclusively), and root may look into every process.
bool OpenElsewhere(int fd)
{
    struct stat terminal { };
    if (fstat(fd, &terminal) != 0)
        return true;
    const std::string self = std::to_string(getpid());
    std::error_code error;
    try {
        for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = process.path().filename().string();
            if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            for (const auto& open : std::filesystem::directory_iterator(process.path() / "fd", error)) {
                struct stat node { };
                if (stat(open.path().c_str(), &node) == 0 && S_ISCHR(node.st_mode) && node.st_rdev == terminal.st_rdev)
                    return true;
            }
        }
    } catch (const std::filesystem::filesystem_error&) {
        return true;  // a look that failed half-way proves nothing: the flag stands
    }
    return false;
}

// The node as the lock file names it: the device itself, not a link to it.
std::string DeviceNode(const std::string& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

}  // namespace

PosixSerialPort::PosixSerialPort(std::string portsDir, std::string lockDir)
    : portsDir_(std::move(portsDir)), lock_(std::move(lockDir))
{
}

PosixSerialPort::~PosixSerialPort() { Close(); }

bool PosixSerialPort::Open(const std::string& name, int baud)
{
    Close();
    // Port names are Windows-1251 like every text of the program; the file
    // system names its nodes in UTF-8.
    const std::string path = ResolvePortName(Cp1251ToUtf8(name), portsDir_);
    if (path.empty() || !TakeNode(path)) {
        Close();
        return false;
    }
    return ApplyLineSettings(baud);
}

// Opens the node and makes it ours alone. Nothing is written to a node that
// is no terminal. Root passes another program's exclusive hold (TIOCEXCL), so
// the flag is looked at first: a terminal that someone holds is left alone.
bool PosixSerialPort::TakeNode(const std::string& path)
{
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || !isatty(fd_))
        return false;
    // A pseudo-terminal keeps the flag after its holder has gone, as long as
    // its other end is open: a flag that nobody else's handle stands behind is
    // stale, and the port is taken over as after a stale lock file.
    int heldExclusively = 0;
    if (ioctl(fd_, TIOCGEXCL, &heldExclusively) != 0 || (heldExclusively != 0 && OpenElsewhere(fd_)))
        return false;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || !lock_.Acquire(DeviceNode(path)))
        return false;
    if (ioctl(fd_, TIOCEXCL) != 0)
        return false;
    exclusive_ = true;
    // Whatever the terminal was set to goes back at the close: a stale alias
    // can lead to a terminal that someone else uses, the console among them.
    savedSettings_ = termios{};
    if (tcgetattr(fd_, &*savedSettings_) != 0)
        savedSettings_.reset();
    return true;
}

// Sets every line setting afresh, whatever the port held before: raw 8N1 at
// the given rate, no flow control, modem status ignored, DTR and RTS raised.
bool PosixSerialPort::ApplyLineSettings(int baud)
{
    std::optional<speed_t> speed = SpeedFor(baud);
    termios line{};
    if (!speed || tcgetattr(fd_, &line) != 0)
        return false;
    line.c_iflag = 0;
    line.c_oflag = 0;
    line.c_lflag = 0;
    line.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
    std::fill(std::begin(line.c_cc), std::end(line.c_cc), 0);
    // With VMIN 0 a read of an empty queue gives 0, which would look like a
    // hang-up; with 1 it gives EAGAIN, and poll does the waiting.
    line.c_cc[VMIN] = 1;
    if (cfsetispeed(&line, *speed) != 0 || cfsetospeed(&line, *speed) != 0)
        return false;
    if (tcsetattr(fd_, TCSANOW, &line) != 0)
        return false;
    // A new handle starts with an empty input queue, as on the Windows driver:
    // bytes that came while no one held the port belong to no exchange.
    tcflush(fd_, TCIFLUSH);

    // tcsetattr succeeds when any part was taken, so read back what holds.
    termios applied{};
    constexpr tcflag_t frame = CSIZE | PARENB | CSTOPB | CRTSCTS;
    if (tcgetattr(fd_, &applied) != 0 || cfgetospeed(&applied) != *speed || cfgetispeed(&applied) != *speed ||
        (applied.c_cflag & frame) != CS8 || (applied.c_iflag & (IXON | IXOFF)) != 0)
        return false;

    // A pseudo-terminal has no modem lines; it refuses the request, harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    return ioctl(fd_, TIOCMBIS, &lines) == 0 || errno == ENOTTY || errno == EINVAL;
}

void PosixSerialPort::Flush()
{
    if (fd_ < 0)
        return;
    while (tcdrain(fd_) != 0 && errno == EINTR && !StopRequested()) { }
}

std::size_t PosixSerialPort::Write(const uint8_t* data, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    const Clock::time_point deadline = Clock::now() + TotalTimeout(n);
    std::size_t sent = 0;
    while (sent < n) {
        ssize_t written = write(fd_, data + sent, n - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written == 0 || errno != EAGAIN || WaitFor(POLLOUT, deadline) != Wait::Ready) {
            break;
        }
    }
    return sent;
}

std::size_t PosixSerialPort::Read(uint8_t* buffer, std::size_t n)
{
    if (fd_ < 0)
        return 0;
    const Clock::time_point deadline = Clock::now() + TotalTimeout(n);
    Clock::time_point end = deadline;
    std::size_t got = 0;
    while (got < n) {
        ssize_t count = read(fd_, buffer + got, n - got);
        if (count > 0) {
            got += static_cast<std::size_t>(count);
            end = std::min(deadline, Clock::now() + kReadInterval);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the line hung up; any error but "nothing yet" ends it too.
        if (count == 0 || errno != EAGAIN)
            break;
        Wait wait = WaitFor(POLLIN, end);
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

// Blocks in ppoll, never spinning: Ready when events are possible, TimedOut
// at the deadline or once a stop is requested, HungUp when the line is gone
// or the node failed.
PosixSerialPort::Wait PosixSerialPort::WaitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || StopRequested())
            return Wait::TimedOut;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        timespec timeout{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        pollfd node{fd_, events, 0};
        int ready = ppoll(&node, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (node.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return Wait::HungUp;
        if (ready > 0)
            return Wait::Ready;
    }
}

void PosixSerialPort::Close()
{
    if (fd_ < 0)
        return;
    if (savedSettings_)
        tcsetattr(fd_, TCSANOW, &*savedSettings_);
    savedSettings_.reset();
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
    return std::make_unique<PosixSerialPort>(portsDir);
}

}  // namespace tavrin
