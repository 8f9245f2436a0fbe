#pragma once
// The lock file by which serial programs on one machine keep out of each other's way:
// <lockDir>/LCK..<name> holding the owner's PID as ten right-aligned digits and a newline
// (other programs' forms are read too: the PID followed by more text or NULs, or 4 binary
// bytes). Made under the path after /dev/ with each '/' as '_' (LCK..ttyUSB0, LCK..pts_6);
// the last part of the path alone (LCK..6) is honoured as well. Only a lock whose owner has
// died is stale and may be taken over.

#include <string>
#include <vector>

namespace tavrin {

class PortLock {
public:
    explicit PortLock(std::string lockDir);
    ~PortLock();  // Release()
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of the device node at devicePath (a resolved path, no link). False when
    // a living process, this one included, holds it under either name. True also when the
    // lock folder is missing or not writable, or a stale lock may not be removed: then no
    // file is made and the caller's other locks must exclude on their own.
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
