#include "dos/HostFileLock.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dos {

HostFileLock::~HostFileLock() {
    Release();
}

DosError HostFileLock::Acquire(const std::string& hostPath) {
    Release();
    const int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return FromErrno(errno, dePathNotFound);
    // The lock is held for moments only; a run that holds it much longer is stuck, and
    // waiting for it would freeze this one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int rc;
    for (;;) {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
        if (rc == 0 || (errno != EWOULDBLOCK && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A file system without locks still lets one run at a time work.
    if (rc != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
        const DosError e = FromErrno(errno);
        ::close(fd);
        return e;
    }
    Fd = fd;
    return deOk;
}

void HostFileLock::Release() {
    if (Fd < 0) return;
    ::close(Fd);
    Fd = -1;
}

} // namespace dos
