#pragma once
/// An advisory lock on a file of the program's own, so that two runs of RUX take turns at the
/// files they share (the undo store). The lock goes when the object does, and when the process
/// ends in any way.

#include "dos/Dos.h"

#include <string>

namespace dos {

class HostFileLock {
public:
    HostFileLock() = default;
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

    /// Creates the file when needed (private) and waits until the lock is ours, for ten
    /// seconds at most (error 5 then).
    [[nodiscard]] DosError Acquire(const std::string& hostPath);
    void Release();
    [[nodiscard]] bool Held() const { return IsHeld; }

private:
    // The file stays open between turns, so that taking the lock again costs one call.
    int Fd = -1;
    std::string Path;
    bool IsHeld = false;
};

} // namespace dos
