#include "dos/FileSystemSync.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

DosError SyncHost(const std::string& host) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno, dePathNotFound);
    const int rc = ::syncfs(fd);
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

DosError SyncFileSystemsOf(const std::vector<std::string>& hostPaths) {
    std::set<dev_t> done;
    for (const std::string& path : hostPaths) {
        // Each file by its directory: a file need not be there, and opening one could be
        // more than a look at it (a device, a pipe).
        const std::string at = ParentHost(path);
        struct stat st {};
        if (::stat(at.c_str(), &st) != 0) continue;
        if (!done.insert(st.st_dev).second) continue;
        if (const DosError e = SyncHost(at); e != deOk) return e;
    }
    return deOk;
}

} // namespace dos
