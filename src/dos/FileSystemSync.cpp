/*
 * Flushes the host file system behind a DOS directory by opening that directory and calling syncfs
 * on its descriptor.
 */
#include "dos/FileSystemSync.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dos {

namespace {

DosError SyncHost(const std::string& host) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno, dePathNotFound);
    const int rc = ::syncfs(fd);
    // The close that follows may overwrite errno, so the error of syncfs is kept first.
    const int error = errno;
    ::close(fd);
    return rc == 0 ? deOk : FromErrno(error);
}

} // namespace

DosError SyncFileSystemOf(std::string_view dosDir) {
    HostTarget target;
    if (const DosError e = Locate(dosDir, target); e != deOk) return e;
    return SyncHost(target.Host());
}

} // namespace dos
