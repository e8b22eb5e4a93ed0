#include "dos/Dos.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <dirent.h>

namespace dos {

DosError CanListDir(std::string_view dosDir) {
    HostTarget target;
    if (const DosError e = Locate(dosDir, target); e != deOk) return e;
    if (!target.Exists) return dePathNotFound;
    // The listing of a directory the host refuses to open looks empty; only opening it tells.
    const std::string host = target.IsRoot ? target.Dir : target.Host();
    DIR* dir = ::opendir(host.c_str());
    if (dir == nullptr) return FromErrno(errno, dePathNotFound);
    ::closedir(dir);
    return deOk;
}

} // namespace dos
