#pragma once
// The lock file by which serial programs on one machine keep out of each
// other's way: <lockDir>/LCK..<device name> holding the owner's PID as ten
// right-aligned digits and a newline. Other programs' forms are read as well:
// the PID followed by more text or by NULs, or 4 binary bytes. Only a lock
// whose owner has died is stale and may be taken over.
//
// The device's name is its path after /dev/ with each '/' as '_', as minicom
// and picocom name it (LCK..ttyUSB0, LCK..pts_6 for /dev/pts/6): that lock is
// the one made here. The last part of the path alone (LCK..6), as lockdev
// and older programs name it, is honoured as well.

#include <string>
#include <vector>

namespace tavrin {

class PortLock {
public:
    explicit PortLock(std::string lockDir);
    ~PortLock();  // Release()
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of the device node at devicePath (a resolved path, no
    // link). False when a living process holds it under either name, this
    // one included. True
    // also when the lock folder is missing or not writable, or when a stale
    // lock file may not be removed: then no file is made and the caller's
    // other locks must exclude on their own.
    bool Acquire(const std::string& devicePath);

    // The PID that a lock file of the node at devicePath names, when that
    // process lives; 0 when there is no such lock.
    long Owner(const std::string& devicePath) const;

    // Removes the lock file if Acquire made it; otherwise does nothing.
    void Release();

private:
    enum class Outcome { Taken, Held, Stale, Unavailable };
    std::vector<std::string> LockFilePaths(const std::string& devicePath) const;
    bool TakeLockFile(const std::string& lockFile);
    Outcome TryCreate(const std::string& lockFile) const;
    static Outcome ExistingLock(const std::string& lockFile);

    std::string lockDir_;
    std::string ownFile_;  // empty while no lock file of ours exists
};

}  // namespace tavrin
