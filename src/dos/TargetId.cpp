/*
 * Finds the device and inode numbers of the host file behind a DOS path; symbolic links are
 * followed, and on failure the id is left at its default.
 */
#include "dos/Dos.h"

#include "dos/HostFs.h"

#include <cerrno>
#include <sys/stat.h>

namespace dos {

DosError GetTargetId(std::string_view path, FileId& id) {
    id = FileId{};
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    struct stat st {};
    if (::stat(target.Host().c_str(), &st) != 0) return FromErrno(errno);
    id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return deOk;
}

} // namespace dos
