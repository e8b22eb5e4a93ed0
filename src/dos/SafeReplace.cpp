#include "dos/SafeReplace.h"

#include "dos/HostFs.h"

#include "dos/DirCache.h"
#include "dos/DirChange.h"
#include "dos/HostCalls.h"
#include "dos/ReplaceWatcher.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

constexpr int MaxLinkHops = 40;
constexpr std::size_t CopyBlock = 64 * 1024;

std::atomic<unsigned> NextKept{1};

std::string ErrorNote(DosError code) {
    return " (DOS error " + std::to_string(code) + ").";
}

// The file a chain of symbolic links ends at, which may not exist yet; the path itself when it
// is no link. `last` gets what the last look found, and `lookError` its errno (0: it is there).
std::optional<std::string> FollowLinks(std::string path, struct stat& last, int& lookError) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            lookError = errno;
            return path;
        }
        if (!S_ISLNK(st.st_mode)) {
            last = st;
            lookError = 0;
            return path;
        }
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0) return std::nullopt;
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : JoinHost(ParentHost(path), link);
    }
    errno = ELOOP;
    return std::nullopt;
}

std::string LastName(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// The process's umask can only be read by setting it: the two calls are one step for every
// thread that begins a replace, so that none reads the other's interim value and keeps it.
mode_t CurrentUmask() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

// rename that never replaces an existing entry, also where the file system lacks the flag.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (host::Rename(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return -1;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return host::Rename(from.c_str(), to.c_str(), 0);
}

} // namespace

mode_t SafeReplace::ProcessUmask() {
    return CurrentUmask();
}

SafeReplace::~SafeReplace() {
    Abandon();
}

void SafeReplace::Reset() {
    DestName.clear();
    SourceName.clear();
    Final.clear();
    Dir.clear();
    SourceHost.clear();
    DestStamp = SourceStamp = FileStamp{};
    Started = Finished = Done = Unflushed = false;
    Existed = DirectWrite = Rewrite = Watching = RegularOnly = false;
    SourceMode.reset();
    Failed = ReplaceFailure::None;
    Text.clear();
}

File& SafeReplace::Output() {
    return DirectWrite ? Direct : New.Handle();
}

DosError SafeReplace::Fail(ReplaceFailure failure, DosError code, std::string text) {
    Failed = failure;
    Text = std::move(text);
    Abandon();
    return code == deOk ? deAccessDenied : code;
}

std::string SafeReplace::SourceText() const {
    if (SourceName.empty()) return "The source of " + DestName;
    return SourceName;
}

bool SafeReplace::WatchSource(std::string_view sourceName, const FileStamp& sourceStamp) {
    HostTarget source;
    if (Locate(sourceName, source) == deOk && source.Exists) {
        SourceHost = source.Host();
        SourceStamp = sourceStamp;
        Watching = true;
        return true;
    }
    // A source read earlier that is gone now was removed while it was recoded.
    return sourceStamp.Inode == 0;
}

DosError SafeReplace::SourceGone(std::string_view destination, std::string_view sourceName) {
    Started = true;
    DestName = destination;
    SourceName = sourceName;
    return Fail(ReplaceFailure::Changed, deFileNotFound,
                SourceText() + " was removed while it was recoded; " +
                    (DestName == SourceName ? std::string("it") : DestName) + " was not replaced.");
}

DosError SafeReplace::Begin(std::string_view destination, std::string_view sourceName,
                            const FileStamp& sourceStamp) {
    Abandon();
    Reset();
    if (!WatchSource(sourceName, sourceStamp)) return SourceGone(destination, sourceName);
    return Start(destination, nullptr, sourceName);
}

DosError SafeReplace::Begin(std::string_view destination, const File* source,
                            std::string_view sourceName) {
    Abandon();
    Reset();
    return Start(destination, source, sourceName);
}

DosError SafeReplace::Begin(const TargetName& destination, std::string_view sourceName,
                            const FileStamp& sourceStamp) {
    return BeginTarget(destination, sourceName, sourceStamp, nullptr);
}

DosError SafeReplace::BeginFound(const TargetName& destination, std::string_view sourceName,
                                 const std::string& sourceHost, const FileStamp& sourceStamp) {
    return BeginTarget(destination, sourceName, sourceStamp, &sourceHost);
}

DosError SafeReplace::BeginTarget(const TargetName& destination, std::string_view sourceName,
                                  const FileStamp& sourceStamp, const std::string* sourceHost) {
    Abandon();
    Reset();
    RegularOnly = sourceHost != nullptr;
    struct stat inPlace {};
    bool inPlaceFound = false;
    if (sourceName == destination.Path() && !destination.HostName.empty()) {
        // Recoded in place: the source is the destination, found already.
        SourceHost = JoinHost(destination.HostDir, destination.HostName);
        inPlaceFound = ::lstat(SourceHost.c_str(), &inPlace) == 0;
        if (!inPlaceFound && sourceStamp.Inode != 0)
            return SourceGone(destination.Path(), sourceName);
        SourceStamp = sourceStamp;
        Watching = sourceStamp.Inode != 0;
    } else if (sourceHost != nullptr) {
        // Where it was read: it is watched there, and its check before the replace tells
        // whether it is still the file that was read.
        struct stat st {};
        if (::stat(sourceHost->c_str(), &st) != 0)
            return SourceGone(destination.Path(), sourceName);
        SourceHost = *sourceHost;
        SourceStamp = sourceStamp;
        SourceMode = st.st_mode;
        Watching = true;
    } else if (!WatchSource(sourceName, sourceStamp)) {
        return SourceGone(destination.Path(), sourceName);
    }
    Started = true;
    DestName = destination.Path();
    SourceName = sourceName;
    if (!destination.Valid()) {
        return Fail(ReplaceFailure::Create, dePathNotFound,
                    "Cannot create " + DestName + ErrorNote(dePathNotFound));
    }
    // The look at a file recoded in place serves as the destination's, unless it is a link.
    if (inPlaceFound && !S_ISLNK(inPlace.st_mode)) {
        Final = SourceHost;
        return StartFound(&inPlace, 0, nullptr);
    }
    HostTarget target;
    target.Dir = destination.HostDir;
    target.Name = destination.HostName;
    target.IsRoot = destination.HostName.empty();
    return StartAt(target, nullptr);
}

DosError SafeReplace::BeginInPlace(const File& source, std::string_view name) {
    Abandon();
    Reset();
    if (!source.IsOpen()) return Start(name, &source, name);
    return Start(name, &source, name, &source.HostName);
}

DosError SafeReplace::BeginInPlace(std::string_view name, const std::string& hostPath,
                                   const struct stat& opened) {
    Abandon();
    Reset();
    Started = true;
    DestName = name;
    SourceName = name;
    // The file was opened by this path without following a link: it is the destination.
    Final = hostPath;
    SourceHost = hostPath;
    SourceStamp = StampFrom(opened);
    Watching = true;
    return StartFound(&opened, 0, nullptr);
}

DosError SafeReplace::Start(std::string_view destination, const File* source,
                            std::string_view sourceName, const std::string* knownHost) {
    Started = true;
    DestName = destination;
    SourceName = sourceName;

    HostTarget target;
    if (knownHost != nullptr) return StartAt(target, source, knownHost);
    if (const DosError e = Locate(destination, target, LocateFor::Create); e != deOk)
        return Fail(ReplaceFailure::Create, e, "Cannot create " + DestName + ErrorNote(e));
    return StartAt(target, source);
}

DosError SafeReplace::StartAt(const HostTarget& target, const File* source,
                              const std::string* knownHost) {
    if (knownHost == nullptr && target.IsRoot)
        return Fail(ReplaceFailure::Directory, deAccessDenied, DestName + " is a directory.");
    struct stat dest {};
    int lookError = 0;
    const std::optional<std::string> final =
        FollowLinks(knownHost != nullptr ? *knownHost : target.Host(), dest, lookError);
    if (!final) {
        const DosError e = FromErrno(errno, dePathNotFound);
        return Fail(ReplaceFailure::Create, e, "Cannot create " + DestName + ErrorNote(e));
    }
    Final = *final;
    return StartFound(lookError == 0 ? &dest : nullptr, lookError, source);
}

DosError SafeReplace::StartFound(const struct stat* found, int lookError, const File* source) {
    Dir = ParentHost(Final);
    struct stat dest {};
    if (found != nullptr) {
        dest = *found;
        Existed = true;
        if (S_ISDIR(dest.st_mode))
            return Fail(ReplaceFailure::Directory, deAccessDenied, DestName + " is a directory.");
        if (!S_ISREG(dest.st_mode) && RegularOnly) {
            return Fail(ReplaceFailure::Create, deAccessDenied,
                        DestName + " is no regular file" + ErrorNote(deAccessDenied));
        }
        if (!S_ISREG(dest.st_mode)) {
            // A device or a pipe keeps no content that could be lost: it is written as it is.
            const int flags = O_WRONLY | O_CLOEXEC | (S_ISFIFO(dest.st_mode) ? O_NONBLOCK : 0);
            const int fd = ::open(Final.c_str(), flags);
            if (fd < 0) {
                const DosError e = FromErrno(errno);
                return Fail(ReplaceFailure::Create, e, "Cannot write " + DestName + ErrorNote(e));
            }
            Direct.Adopt(fd, Final);
            DirectWrite = true;
            return deOk;
        }
        // As on DOS, a read-only file is not replaced; nor is one this user may not write,
        // although the directory would let the rename replace it.
        if ((dest.st_mode & S_IWUSR) == 0 ||
            ::faccessat(AT_FDCWD, Final.c_str(), W_OK, AT_EACCESS) != 0)
            return Fail(ReplaceFailure::ReadOnly, deAccessDenied, DestName + " is read-only.");
        Rewrite = dest.st_nlink > 1;
        DestStamp = StampFrom(dest);
    } else if (lookError != ENOENT) {
        const DosError e = FromErrno(lookError, dePathNotFound);
        return Fail(ReplaceFailure::Create, e, "Cannot create " + DestName + ErrorNote(e));
    }

    mode_t sourceMode = 0666;
    struct stat opened {};
    if (source != nullptr && source->IsOpen() && ::fstat(source->Fd, &opened) == 0) {
        SourceStamp = StampFrom(opened);
        Watching = true;
        SourceHost = source->HostName;
        sourceMode = opened.st_mode;
    } else if (Watching && !Existed) {
        // Only a new destination takes anything from the source's mode.
        struct stat st {};
        if (SourceMode)
            sourceMode = *SourceMode;
        else if (::stat(SourceHost.c_str(), &st) == 0)
            sourceMode = st.st_mode;
    }

    if (const DosError e = New.CreateInHost(Dir, WorkKind::Beside, Views); e != deOk) {
        return Fail(ReplaceFailure::Create, e,
                    "Cannot write a new file beside " + DestName + ErrorNote(e));
    }
    // Whoever keeps the old content learns what was written without reading it back; a new
    // name has no old content to keep.
    if (Existed && CurrentReplaceWatcher() != nullptr) New.Handle().DigestWrites();
    const int fd = New.Handle().Fd;
    if (Rewrite) {
        // Stays private: it never takes the destination's place, its content goes into it.
    } else if (Existed) {
        ApplyOwnership(fd, dest.st_mode & 07777, dest.st_uid, dest.st_gid);
    } else {
        // Created as a plain create would make it, but never open to more than the source.
        const mode_t mask = KnownUmask ? *KnownUmask : CurrentUmask();
        const mode_t mode = (0666 & ~mask) & ~(077 & ~sourceMode);
        static_cast<void>(::fchmod(fd, mode));
    }
    return deOk;
}

void SafeReplace::ApplyOwnership(int fd, mode_t mode, uid_t uid, gid_t gid) {
    // Mostly the new file has the owner and the group already: the user's own files.
    struct stat now {};
    if (::fstat(fd, &now) != 0) return;
    if (now.st_uid != uid || now.st_gid != gid) {
        if (::fchown(fd, uid, gid) != 0)
            static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), gid));
        if (::fstat(fd, &now) != 0) return;
    }
    // Where the host does not let the new file keep the owner or the group, it gets neither
    // the old owner's set-id bit nor group rights beyond what everyone had.
    if (now.st_uid != uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != gid) {
        const mode_t group = mode & S_IRWXG & ((mode & S_IRWXO) << 3);
        mode = (mode & ~static_cast<mode_t>(S_ISGID | S_IRWXG)) | group;
    }
    static_cast<void>(::fchmod(fd, mode));
}

DosError SafeReplace::Finish(FlushBy flush) {
    if (!Started) return deInvalidHandle;
    if (Failed != ReplaceFailure::None) return deAccessDenied;
    if (Finished) return deOk;
    File& out = Output();
    const bool fellShort = out.WriteFellShort();
    if (fellShort || !out.IsOpen()) {
        return Fail(ReplaceFailure::Write, deAccessDenied,
                    DestName + " was not replaced: the new content could not be written whole " +
                        "(disk full?).");
    }
    // Only old content needs the new one on the disk before it goes; a new name has none.
    if (Existed && !DirectWrite && flush != FlushBy::Self) {
        Unflushed = true;
        // Its writing to the disk begins now; the caller's flush then waits for less.
        if (flush == FlushBy::CallerSoon)
            static_cast<void>(::sync_file_range(out.Fd, 0, 0, SYNC_FILE_RANGE_WRITE));
    } else if (Existed && !DirectWrite && out.Commit() != deOk) {
        return Fail(ReplaceFailure::Flush, deAccessDenied,
                    DestName + " was not replaced: the new content could not be flushed to " +
                        "the disk.");
    }
    if (const DosError e = out.Close(); e != deOk) {
        return Fail(ReplaceFailure::Write, e,
                    DestName + " was not replaced: the new content could not be written" +
                        ErrorNote(e));
    }
    Finished = true;
    return deOk;
}

DosError SafeReplace::FlushAlone() {
    if (!Unflushed) return Failed == ReplaceFailure::None ? deOk : deAccessDenied;
    const int fd = ::open(New.HostPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && (host::DataSync(fd) == 0 || errno == EINVAL || errno == EROFS);
    if (fd >= 0) ::close(fd);
    if (!ok) {
        return Fail(ReplaceFailure::Flush, deAccessDenied,
                    DestName + " was not replaced: the new content could not be flushed to " +
                        "the disk.");
    }
    Unflushed = false;
    return deOk;
}

DosError SafeReplace::Replace(bool syncDirectory) {
    if (!Finished)
        if (const DosError e = Finish(); e != deOk) return e;
    if (Done) return deOk;
    if (Unflushed)
        if (const DosError e = FlushAlone(); e != deOk) return e;
    // The size of the old content, when the look at the source was a look at it.
    std::int64_t oldSize = -1;
    if (Watching) {
        struct stat st {};
        if (::stat(SourceHost.c_str(), &st) != 0 || !(StampFrom(st) == SourceStamp)) {
            const bool itself = Existed && SourceStamp.Device == DestStamp.Device &&
                                SourceStamp.Inode == DestStamp.Inode;
            return Fail(ReplaceFailure::Changed, deAccessDenied,
                        SourceText() + " changed while it was recoded; " +
                            (itself ? std::string("it") : DestName) + " was not replaced.");
        }
        if (Existed && SourceHost == Final && S_ISREG(st.st_mode)) oldSize = st.st_size;
    }
    if (!DirectWrite) {
        const std::string workName = LastName(New.HostPath());
        std::optional<DirChange> change;
        if (Views == ViewUpdate::Follow) change.emplace(Dir);
        // The destination's old content is there up to this step, which every replace of a
        // file the user has passes through: the undo store keeps it at this moment.
        ReplaceWatcher* watcher = CurrentReplaceWatcher();
        ReplaceNotice notice{DestName, Existed ? Final : std::string(), New.HostPath(), Rewrite};
        notice.HasDigest = New.Handle().WrittenDigest(notice.NewDigest, notice.NewSize);
        notice.OldSize = oldSize;
        if (watcher != nullptr) watcher->BeforeReplace(notice);
        const DosError e = Rewrite ? RewriteInPlace() : RenameIntoPlace();
        if (watcher != nullptr) watcher->AfterReplace(notice, e == deOk);
        if (e != deOk) return e;
        if (syncDirectory) SyncDirectory(Dir);
        // The view of the directory follows the change instead of reading it all again,
        // unless the caller drops it.
        if (change && Rewrite)
            DirCache::Instance().Invalidate(Dir);
        else if (change)
            change->Done(workName, Existed ? std::string() : LastName(Final));
    }
    Done = true;
    return deOk;
}

DosError SafeReplace::Commit() {
    if (const DosError e = Finish(); e != deOk) return e;
    return Replace(true);
}

DosError SafeReplace::RenameIntoPlace() {
    const std::string from = New.HostPath();
    const int rc =
        Existed ? host::Rename(from.c_str(), Final.c_str(), 0) : RenameNoReplace(from, Final);
    if (rc != 0) {
        if (errno == EEXIST && !Existed) {
            return Fail(ReplaceFailure::Taken, deAccessDenied,
                        DestName + " was created by another program meanwhile; it was not " +
                            "replaced.");
        }
        const DosError e = FromErrno(errno);
        return Fail(ReplaceFailure::Rename, e, DestName + " could not be replaced" + ErrorNote(e));
    }
    New.Release();
    return deOk;
}

DosError SafeReplace::RewriteInPlace() {
    // The whole new content is on the disk. Under a name that no later run removes, it stays the
    // user's copy should the rewriting stop halfway.
    std::string copy = New.HostPath();
    const std::string kept = JoinHost(Dir, "ruxsave" + std::to_string(::getpid()) + "-" +
                                               std::to_string(NextKept++) + ".txt");
    if (RenameNoReplace(copy, kept) == 0) {
        copy = kept;
        New.Moved(kept);
    }
    const int in = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(Final.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (in < 0 || out < 0 || ::fstat(out, &st) != 0) {
        const DosError e = FromErrno(errno);
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        return Fail(ReplaceFailure::Rename, e, DestName + " could not be rewritten" + ErrorNote(e));
    }
    if (st.st_dev != DestStamp.Device || st.st_ino != DestStamp.Inode) {
        ::close(in);
        ::close(out);
        return Fail(ReplaceFailure::Changed, deAccessDenied,
                    DestName + " was replaced by another program meanwhile; it was not " +
                        "rewritten.");
    }

    // A longer content takes its room first: a disk that cannot hold it then leaves the file
    // as it was, not cut halfway through the rewriting.
    struct stat copied {};
    if (::fstat(in, &copied) == 0 && copied.st_size > st.st_size &&
        ::fallocate(out, 0, 0, copied.st_size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        const DosError e = FromErrno(errno);
        static_cast<void>(::ftruncate(out, st.st_size));
        ::close(in);
        ::close(out);
        return Fail(ReplaceFailure::Rename, e,
                    DestName + " could not be rewritten: no room for its new content" +
                        ErrorNote(e));
    }

    std::vector<char> buffer(CopyBlock);
    off_t total = 0;
    bool ok = true;
    bool touched = false;
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w =
                host::Write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            touched = true;
            done += w;
        }
        total += n;
    }
    if (ok && st.st_size != total) {
        touched = true;
        ok = ::ftruncate(out, total) == 0;
    }
    if (ok && host::DataSync(out) != 0 && errno != EINVAL) ok = false;
    if (host::Close(out) != 0 && errno != EINTR) ok = false;
    ::close(in);
    if (!ok && !touched)
        return Fail(ReplaceFailure::Rename, deAccessDenied, DestName + " could not be rewritten.");
    if (!ok) {
        const std::string where = HostToDos(copy).value_or(copy);
        New.Release();
        return Fail(ReplaceFailure::Rewrite, deAccessDenied,
                    DestName + " could not be rewritten whole; its complete new content is in " +
                        where + ".");
    }
    New.Remove();
    return deOk;
}

void SafeReplace::Abandon() {
    if (Direct.IsOpen()) static_cast<void>(Direct.Close());
    if (New.Held()) New.Remove();
}

void SafeReplace::SyncDirectory(const std::string& hostDir) {
    // A directory that cannot be flushed is written back by the host in its own time: the
    // rename has taken effect either way.
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

} // namespace dos
