#include "SimulatedDevice.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

#include "ConfigFile.h"
#include "DeviceConfig.h"
#include "DeviceProtocol.h"
#include "LinePacer.h"
#include "PseudoTerminal.h"

namespace tavrin::sim {

namespace fs = std::filesystem;
using Clock = LinePacer::Clock;

namespace {

// While no one holds the terminal, the master is looked at again on every open
// of it, and after this at the latest.
constexpr auto kClosedRetry = std::chrono::milliseconds(10);
// The kernel wakes a timed wait up to a few tenths of a millisecond late. A
// device's UART sends on time, so the byte that ends a reply (the one its
// reader waits for) is waited for with a wake this much early and the rest
// on the clock.
constexpr auto kWakeEarly = std::chrono::microseconds(300);

ConfigImage FactoryImage() { return MakeArray(DefaultConfig()); }

timespec ToTimespec(Clock::duration duration)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(duration, Clock::duration::zero()));
    return {static_cast<time_t>(ns.count() / 1'000'000'000), static_cast<long>(ns.count() % 1'000'000'000)};
}

}  // namespace

struct SimulatedDevice::Impl {
    enum class Wait { Due, Stop, HungUp };

    explicit Impl(Options options) : options(std::move(options)), protocol(FactoryImage()) { }

    void Serve();
    // Feeds one chunk read at readAt to the protocol and sends the replies; false when serving ends.
    bool TakeChunk(const uint8_t* bytes, std::size_t n, Clock::time_point readAt);
    Wait SendReply(const std::vector<uint8_t>& bytes, Clock::time_point notBefore, const Faults& faults);
    Wait WaitUntil(Clock::time_point due) const;
    Wait WaitPunctually(Clock::time_point due) const;
    bool AwaitOpenUnlessStopped() const;
    Wait WriteByte(uint8_t byte) const;
    void Log(const std::string& line) const;
    void KeepImage(const ConfigImage& image) const;
    void HangUp();

    Options options;
    mutable std::mutex mutex;  // guards protocol and faults
    DeviceProtocol protocol;
    Faults faults;

    std::unique_ptr<PseudoTerminal> terminal;
    std::string terminalPath;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> serving{false};
    bool linked = false;

    LinePacer pacer{true};
    std::size_t exchangeSent = 0;
    bool unreadMayRemain = false;  // bytes were sent since the terminal was last cleared
    Clock::time_point lastReceived{};
};

void SimulatedDevice::Impl::Log(const std::string& line) const
{
    if (options.log)
        options.log(line);
}

// A file that cannot be written (its folder gone, the disk full) costs the
// image's survival of a restart, not the device: it goes on serving.
void SimulatedDevice::Impl::KeepImage(const ConfigImage& image) const
{
    try {
        WriteImageFile(options.imageFile, image);
    } catch (const std::exception& error) {
        Log(std::string("image not kept in its file: ") + error.what());
    }
}

// The rest is waited out in zero-length waits, which still see a stop or a hang-up.
SimulatedDevice::Impl::Wait SimulatedDevice::Impl::WaitPunctually(Clock::time_point due) const
{
    Wait early = WaitUntil(due - kWakeEarly);
    while (early == Wait::Due && Clock::now() < due)
        early = WaitUntil(Clock::now());
    return early;
}

SimulatedDevice::Impl::Wait SimulatedDevice::Impl::WaitUntil(Clock::time_point due) const
{
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {terminal->MasterFd(), 0, 0}};
    const timespec timeout = ToTimespec(due - Clock::now());
    for (;;) {
        const int ready = ppoll(fds, 2, &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (fds[0].revents != 0)
            return Wait::Stop;
        if (fds[1].revents & (POLLHUP | POLLERR))
            return Wait::HungUp;
        if (ready == 0 || Clock::now() >= due)
            return Wait::Due;
    }
}

// Waits until someone opens the terminal (or kClosedRetry passed); false when told to stop meanwhile.
bool SimulatedDevice::Impl::AwaitOpenUnlessStopped() const
{
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {terminal->OpenEventsFd(), POLLIN, 0}};
    const int timeoutMs = static_cast<int>(std::chrono::milliseconds(kClosedRetry).count());
    while (poll(fds, 2, timeoutMs) < 0 && errno == EINTR) { }
    terminal->ClearOpenEvents();
    return fds[0].revents == 0;
}

SimulatedDevice::Impl::Wait SimulatedDevice::Impl::WriteByte(uint8_t byte) const
{
    for (;;) {
        const ssize_t written = ::write(terminal->MasterFd(), &byte, 1);
        if (written == 1)
            return Wait::Due;
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return Wait::HungUp;
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {terminal->MasterFd(), POLLOUT, 0}};
        poll(fds, 2, 10);
        if (fds[0].revents != 0)
            return Wait::Stop;
    }
}

void SimulatedDevice::Impl::HangUp()
{
    Log("hang-up: the terminal is closed, serving ends");
    // Serving ends first: whoever sees the line go sees a device that no longer serves.
    serving = false;
    terminal->Close();
}

SimulatedDevice::Impl::Wait SimulatedDevice::Impl::SendReply(
    const std::vector<uint8_t>& bytes, Clock::time_point notBefore, const Faults& faults)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = bytes[i];
        if (faults.hangupAfterBytes > 0 && exchangeSent == faults.hangupAfterBytes) {
            HangUp();
            return Wait::Stop;
        }
        if (faults.pauseAfterBytes > 0 && exchangeSent == faults.pauseAfterBytes && faults.pauseMs > 0) {
            Log("pause of " + std::to_string(faults.pauseMs) + " ms");
            const Wait paused = WaitUntil(Clock::now() + std::chrono::milliseconds(faults.pauseMs));
            if (paused != Wait::Due)
                return paused;
            pacer.Restart();
        }
        // Every byte waits for its moment on the line, and none goes into a terminal that no one holds:
        // it would wait there for the next open.
        const Clock::time_point sendAt = pacer.NextSendDue(notBefore);
        const Wait due = i + 1 == bytes.size() ? WaitPunctually(sendAt) : WaitUntil(sendAt);
        if (due != Wait::Due)
            return due;
        const Wait written = WriteByte(byte);
        if (written != Wait::Due)
            return written;
        unreadMayRemain = true;
        ++exchangeSent;
    }
    return Wait::Due;
}

bool SimulatedDevice::Impl::TakeChunk(const uint8_t* bytes, std::size_t n, Clock::time_point readAt)
{
    for (std::size_t i = 0; i < n; ++i) {
        const Clock::time_point delivered = pacer.Received(readAt);
        DeviceProtocol::Reply reply;
        Faults exchangeFaults;
        ConfigImage stored;
        {
            std::lock_guard lock(mutex);
            reply = protocol.Receive(bytes[i], faults);
            exchangeFaults = protocol.ExchangeFaults();
            stored = protocol.Image();
        }
        if (reply.hangsUp) {
            HangUp();
            return false;
        }
        if (reply.startsExchange)
            exchangeSent = 0;
        if (!reply.served.empty())
            Log(reply.served);
        if (reply.stored && !options.imageFile.empty())
            KeepImage(stored);

        switch (SendReply(reply.bytes, delivered, exchangeFaults)) {
        case Wait::Due:
            break;
        case Wait::Stop:
            return false;
        case Wait::HungUp: {
            std::lock_guard lock(mutex);
            protocol.Reset();
            return true;  // the rest of the chunk came before the hang-up: dropped with the exchange
        }
        }
    }
    return true;
}

void SimulatedDevice::Impl::Serve()
{
    pacer = LinePacer(options.paced);
    uint8_t buffer[256];
    for (;;) {
        bool busy;
        Clock::duration dropAfter;
        {
            std::lock_guard lock(mutex);
            busy = !protocol.Idle();
            dropAfter = protocol.DropAfter();
        }
        int timeoutMs = -1;
        if (busy) {
            const auto left = lastReceived + dropAfter - Clock::now();
            timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            if (timeoutMs <= 0) {
                std::lock_guard lock(mutex);
                protocol.Reset();
                Log("incomplete command or block dropped");
                continue;
            }
        }
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {terminal->MasterFd(), POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
            break;
        if (fds[0].revents != 0)
            break;
        if (fds[1].revents == 0)
            continue;

        const ssize_t n = ::read(terminal->MasterFd(), buffer, sizeof buffer);
        if (n > 0) {
            lastReceived = Clock::now();
            if (!TakeChunk(buffer, static_cast<std::size_t>(n), lastReceived))
                break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // No one holds the terminal (EIO, POLLHUP): the exchange is over, unless
        // the device plays one that cannot see the close; what the port did not
        // read before it closed is lost, as on a serial line.
        {
            std::lock_guard lock(mutex);
            protocol.PortClosed();
        }
        if (unreadMayRemain) {
            terminal->DiscardUnread();
            unreadMayRemain = false;
        }
        if (!AwaitOpenUnlessStopped())
            break;
    }
    serving = false;
}

SimulatedDevice::SimulatedDevice(Options options) : impl_(std::make_unique<Impl>(std::move(options))) { }

SimulatedDevice::~SimulatedDevice() { Stop(); }

void SimulatedDevice::Start()
{
    Impl& d = *impl_;
    if (d.thread.joinable())
        return;
    if (!d.options.imageFile.empty() && fs::exists(d.options.imageFile))
        d.protocol.SetImage(ReadImageFile(d.options.imageFile));
    d.faults = d.options.faults;

    d.terminal = std::make_unique<PseudoTerminal>();
    d.terminalPath = d.terminal->SlavePath();
    if (!d.options.linkPath.empty()) {
        const fs::path link(d.options.linkPath);
        if (link.has_parent_path())
            fs::create_directories(link.parent_path());
        const fs::file_status status = fs::symlink_status(link);
        if (fs::is_symlink(status))
            fs::remove(link);  // left behind by a simulator that did not end cleanly
        else if (fs::exists(status))
            throw std::runtime_error(d.options.linkPath + " exists and is no link");
        fs::create_symlink(d.terminalPath, link);
        d.linked = true;
    }
    d.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.wakeFd < 0)
        throw std::runtime_error("eventfd failed");
    d.serving = true;
    d.thread = std::thread([&d] {
        prctl(PR_SET_TIMERSLACK, 1UL);  // the line's timing, not the kernel's batching of wake-ups
        d.Serve();
    });
}

void SimulatedDevice::Stop()
{
    Impl& d = *impl_;
    if (d.thread.joinable()) {
        const uint64_t one = 1;
        (void)!::write(d.wakeFd, &one, sizeof one);
        d.thread.join();
    }
    if (d.linked) {
        std::error_code error;
        if (fs::read_symlink(d.options.linkPath, error) == d.terminalPath)
            fs::remove(d.options.linkPath, error);
        d.linked = false;
    }
    d.terminal.reset();
    if (d.wakeFd >= 0)
        ::close(d.wakeFd);
    d.wakeFd = -1;
    d.serving = false;
}

std::string SimulatedDevice::TerminalPath() const { return impl_->terminalPath; }

ConfigImage SimulatedDevice::Image() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->protocol.Image();
}

void SimulatedDevice::SetImage(const ConfigImage& image)
{
    std::lock_guard lock(impl_->mutex);
    impl_->protocol.SetImage(image);
}

void SimulatedDevice::SetFaults(const Faults& faults)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults = faults;
}

int SimulatedDevice::BlockSends() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->protocol.BlockSends();
}

int SimulatedDevice::Programmings() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->protocol.Programmings();
}

bool SimulatedDevice::Serving() const { return impl_->serving; }

}  // namespace tavrin::sim
