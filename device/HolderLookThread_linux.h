#pragma once
// The look for another holder of a port (FindPortHolder) on a thread of its
// own, so that the open need not wait for it: the port goes on with its
// exchange and waits for the look only before a byte that matters. The look
// walks all of /proc and takes milliseconds, the open a fraction of one.
// The thread is made at the first look and then waits for the next: a thread
// that wakes is soon under way, where a new one would queue behind a busy
// machine's other work, and a look asked to stop would keep its closer waiting.

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "PortHolders_linux.h"

namespace tavrin {

class HolderLookThread {
public:
    HolderLookThread() = default;
    ~HolderLookThread();  // stops the look under way and ends the thread
    HolderLookThread(const HolderLookThread&) = delete;
    HolderLookThread& operator=(const HolderLookThread&) = delete;

    // Starts a look for other holders of node, the last one stopped or taken.
    // The thread takes no signal: they stay with the threads that wait on the
    // port. When no thread or no descriptor is to be had, the look is done
    // here, before the return.
    void Start(const struct stat& node);

    // A look was started, and neither taken nor stopped since.
    bool Pending() const { return pending_; }

    bool Ended() const { return ended_.load(std::memory_order_acquire); }

    // While a pending look has not ended: a descriptor that polls readable
    // (POLLIN) once it has, for a wait beside the port's own.
    int EndedFd() const { return endedFd_; }

    // What the pending look found, once Ended(); it is no longer pending.
    HolderLook Take();

    // Asks the pending look to stop, which it does before its next
    // descriptor, and waits for that; nothing when none is pending.
    void Stop();

private:
    bool StartThread();
    void Serve();
    void Forget();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<struct stat> asked_;  // a look asked for, not yet begun
    bool looking_ = false;  // a look asked for or under way
    bool quitting_ = false;
    std::stop_source stop_;
    HolderLook result_;

    bool pending_ = false;
    std::atomic<bool> ended_{false};
    int endedFd_ = -1;
    std::thread thread_;
};

}  // namespace tavrin
