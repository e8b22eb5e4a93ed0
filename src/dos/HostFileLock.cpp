#include "dos/HostFileLock.h"

#include "dos/HostFs.h"

#include <cerrno>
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
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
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
