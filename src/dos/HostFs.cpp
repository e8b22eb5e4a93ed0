/*
 * Translates between the host's view of files and the DOS one: paths, errors, attributes, times,
 * sizes and identities. The functions work on stat data or plain values handed to them, and only
 * LstatWithId looks at an entry itself. What DOS cannot express is brought to the nearest value it
 * can hold or to a general error.
 */
#include "dos/HostFs.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/sysmacros.h>
#include <utility>

namespace dos {

std::string HostTarget::Host() const {
    return IsRoot ? Dir : JoinHost(Dir, Name);
}

std::string JoinHost(const std::string& dir, const std::string& name) {
    if (name.empty()) return dir;
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string ParentHost(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    // "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

// Returns how many characters of the path the root covers, or 0 when the path lies outside it. The
// character after the root must be a slash or the end: root "/home/a" gives 7 for "/home/a/b" but
// 0 for "/home/ab".
std::size_t HostRootHolds(const std::string& root, const std::string& hostPath) {
    if (root.empty()) return 0;
    if (root == "/") return 1;
    if (hostPath.compare(0, root.size(), root) != 0) return 0;
    if (hostPath.size() != root.size() && hostPath[root.size()] != '/') return 0;
    return root.size();
}

// The caller chooses what ENOENT means, since a missing file and a missing directory are different
// DOS errors.
DosError FromErrno(int error, DosError notFound) {
    switch (error) {
    case 0: return deOk;
    case ENOENT: return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dePathNotFound;
    case EMFILE:
    case ENFILE: return deTooManyOpenFiles;
    case EBADF: return deInvalidHandle;
    case ENOMEM: return deNotEnoughMemory;
    case EXDEV: return deNotSameDevice;
    case ENOEXEC: return deBadFormat;
    default: return deAccessDenied; // EACCES, EPERM, EROFS, EEXIST, ENOTEMPTY, EBUSY, ...
    }
}

std::uint8_t AttrOf(const struct stat& st, std::string_view hostName) {
    std::uint8_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= faArchive;
    else
        attr |= faSysFile;
    // Only the owner's write bit counts, whoever runs the program.
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (!hostName.empty() && hostName.front() == '.') attr |= faHidden;
    return attr;
}

std::uint32_t DosTimeOf(std::time_t t) {
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) return PackTime(DateTime{});
    const int year = tm.tm_year + 1900;
    // A packed DOS time holds the years 1980 to 2107 and seconds in steps of two, hence 58 as the
    // last second.
    if (year < 1980) return PackTime(DateTime{});
    if (year > 2107) return PackTime(DateTime{2107, 12, 31, 23, 59, 58});
    return PackTime(
        DateTime{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(tm.tm_mon + 1),
                 static_cast<std::uint16_t>(tm.tm_mday), static_cast<std::uint16_t>(tm.tm_hour),
                 static_cast<std::uint16_t>(tm.tm_min), static_cast<std::uint16_t>(tm.tm_sec)});
}

std::time_t HostTimeOf(std::uint32_t packed) {
    // A group of files mostly gets one time, and mktime looks at the zone's file each call.
    thread_local std::optional<std::pair<std::uint32_t, std::time_t>> last;
    // The cache holds one time per thread, so it needs no lock.
    if (last && last->first == packed) return last->second;
    const DateTime d = UnpackTime(packed);
    std::tm tm{};
    tm.tm_year = d.Year - 1900;
    tm.tm_mon = d.Month - 1;
    tm.tm_mday = d.Day;
    tm.tm_hour = d.Hour;
    tm.tm_min = d.Min;
    tm.tm_sec = d.Sec;
    // A negative value lets mktime work out whether summer time applied on that date.
    tm.tm_isdst = -1;
    const std::time_t t = ::mktime(&tm);
    last.emplace(packed, t);
    return t;
}

std::int32_t DosSizeOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return 0;
    // The DOS size is a signed 32-bit number, so a file of 3000000000 bytes shows as 2147483647
    // instead of a negative size.
    if (st.st_size > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(st.st_size);
}

bool LstatWithId(const std::string& host, struct stat& st, FileId& id) {
    // One call gives both, so a listing costs no extra look at each entry.
    struct statx sx {};
    if (::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &sx) != 0) {
        // Only a kernel without statx falls back to lstat; Born then stays 0, as lstat gives no
        // creation time.
        if (errno != ENOSYS || ::lstat(host.c_str(), &st) != 0) return false;
        id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        return true;
    }
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
    st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    // The mask tells whether the file system supplied a creation time; without that bit Born stays
    // 0.
    if ((sx.stx_mask & STATX_BTIME) != 0)
        id.Born =
            static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec;
    return true;
}

} // namespace dos
