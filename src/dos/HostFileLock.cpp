#include "dos/HostFileLock.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace dos {

HostFileLock::~HostFileLock() {
    if (Fd >= 0) ::close(Fd);
}

DosError HostFileLock::Acquire(const std::string& hostPath) {
    Release();
    if (Fd >= 0 && Path != hostPath) {
        ::close(Fd);
        Fd = -1;
    }
    if (Fd < 0) {
        Fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (Fd < 0) return FromErrno(errno, dePathNotFound);
        Path = hostPath;
    }
    // The lock is held for moments only; a run that holds it much longer is stuck, and
    // waiting for it would freeze this one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int rc;
    for (;;) {
        rc = ::flock(Fd, LOCK_EX | LOCK_NB);
        if (rc == 0 || (errno != EWOULDBLOCK && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A file system without locks still lets one run at a time work.
    if (rc != 0 && errno != ENOLCK && errno != EOPNOTSUPP) return FromErrno(errno);
    IsHeld = true;
    return deOk;
}

void HostFileLock::Release() {
    if (!IsHeld) return;
    static_cast<void>(::flock(Fd, LOCK_UN));
    IsHeld = false;
}

} // namespace dos
