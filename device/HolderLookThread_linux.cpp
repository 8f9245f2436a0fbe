/*
 * Runs the holder look on one long-lived worker thread. Start hands the node to Serve through
 * asked_ under mutex_; Serve runs the look with the lock released, stores result_, clears
 * looking_, sets ended_ and signals the eventfd. Take moves the result out and Stop asks the look
 * to end and waits for it; both then close the eventfd. The destructor stops any look before
 * setting quitting_ to end the thread.
 */
#include "HolderLookThread_linux.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <system_error>

namespace tavrin {

HolderLookThread::~HolderLookThread()
{
    // Stop first, so the thread is back in its wait before quitting_ is set.
    Stop();
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HolderLookThread::Start(const struct stat& node)
{
    Stop();
    pending_ = true;
    ended_.store(false, std::memory_order_relaxed);
    endedFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without an eventfd or a thread, the look runs here and has already ended when Start returns.
    if (endedFd_ < 0 || !StartThread()) {
        result_ = FindPortHolder(node);
        ended_.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A new source each look, since a source once stopped stays stopped.
        stop_ = std::stop_source();
        asked_ = node;
        looking_ = true;
    }
    changed_.notify_all();
}

HolderLook HolderLookThread::Take()
{
    HolderLook found;
    {
        std::lock_guard lock(mutex_);
        found = std::move(result_);
    }
    Forget();
    return found;
}

void HolderLookThread::Stop()
{
    if (!pending_)
        return;
    {
        std::unique_lock lock(mutex_);
        stop_.request_stop();
        // A look not yet begun is simply not begun.
        if (asked_) {
            asked_.reset();
            looking_ = false;
        }
        changed_.wait(lock, [this] { return !looking_; });
    }
    Forget();
}

// A stop signal that came to the thread would neither end the port's waits
// nor wait while the program holds stops back: it is made with all blocked.
bool HolderLookThread::StartThread()
{
    if (thread_.joinable())
        return true;
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &kept);
    try {
        thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    return thread_.joinable();
}

void HolderLookThread::Serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return asked_ || quitting_; });
        if (quitting_)
            return;
        // The node and token are taken under the lock, then the lock is released so Start and Stop
        // are not held up during the walk.
        const struct stat node = *asked_;
        asked_.reset();
        const std::stop_token stop = stop_.get_token();
        lock.unlock();
        HolderLook found = FindPortHolder(node, stop);
        lock.lock();
        result_ = std::move(found);
        looking_ = false;
        ended_.store(true, std::memory_order_release);
        eventfd_write(endedFd_, 1);
        changed_.notify_all();
    }
}

void HolderLookThread::Forget()
{
    pending_ = false;
    if (endedFd_ >= 0)
        close(endedFd_);
    endedFd_ = -1;
}

}  // namespace tavrin
