/*
 * Carries out DOS file calls on a host descriptor that a File owns. The opening calls check with
 * fstat what they really got before the object takes the descriptor; a negative Fd means closed,
 * and calls that need the host then answer deInvalidHandle. Write feeds an optional digest with
 * the bytes the host accepted, and seeking or opening again drops it. A writer ends with Commit
 * and Close and checks both results, while StartWriteback may run earlier to shorten that Commit.
 */
#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/DirCache.h"
#include "dos/HostCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace dos {

namespace {

int HostFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::ReadOnly: return O_RDONLY;
    case OpenMode::WriteOnly: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    }
    // Reached only by a value outside the enumeration.
    return O_RDONLY;
}

DosError CreateFile(std::string_view path, bool replace, int& fdOut, std::string& hostOut);

} // namespace

File::~File() {
    if (Fd >= 0) ::close(Fd);
}

// The source is left with -1, so just one of the two destructors closes the descriptor.
File::File(File&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), HostName(std::move(other.HostName)),
      WriteShort(std::exchange(other.WriteShort, false)), Opened(std::exchange(other.Opened, {})),
      Digest(std::exchange(other.Digest, {})) {}

File& File::operator=(File&& other) noexcept {
    // Moving an object onto itself would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (Fd >= 0) ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
        HostName = std::move(other.HostName);
        WriteShort = std::exchange(other.WriteShort, false);
        Opened = std::exchange(other.Opened, {});
        Digest = std::exchange(other.Digest, {});
    }
    return *this;
}

// Takes ownership of fd and clears the state left by the previous file. Callers set Opened
// afterwards, since it is reset here.
void File::Adopt(int fd, std::string hostName) {
    if (Fd >= 0) ::close(Fd);
    Fd = fd;
    HostName = std::move(hostName);
    WriteShort = false;
    Opened = FileStamp{};
    Digest.reset();
}

DosError File::Open(std::string_view path, OpenMode mode) {
    // As in the destructor, a file still open is given up: a writer closes it first to learn
    // whether its data arrived.
    if (Fd >= 0) (void)Close();
    Digest.reset();
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    const std::string host = target.Host();
    // Opening a pipe would wait for its other end; DOS opens never wait.
    struct stat before {};
    const bool pipe = ::stat(host.c_str(), &before) == 0 && S_ISFIFO(before.st_mode);
    // Without waiting, opening a pipe for writing fails at once when nobody reads it.
    const int fd = ::open(host.c_str(), HostFlags(mode) | O_CLOEXEC | (pipe ? O_NONBLOCK : 0));
    if (fd < 0) return FromErrno(errno);
    struct stat st {};
    // The host lets a directory be opened for reading, so it is refused here. Asking the
    // descriptor rather than the path describes the very file that was opened.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return deAccessDenied;
    }
    Adopt(fd, host);
    Opened = StampFrom(st);
    return deOk;
}

// Takes a host path as it stands, without Locate, and accepts regular files only. The caller
// receives the state of the file actually opened.
DosError File::OpenFound(const std::string& hostPath, struct stat& opened) {
    if (Fd >= 0) (void)Close();
    Digest.reset();
    // Never waits for the other end of a pipe put there since, never follows a link.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return FromErrno(errno);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return deAccessDenied;
    }
    Adopt(fd, hostPath);
    Opened = StampFrom(opened);
    return deOk;
}

namespace {

DosError CreateFile(std::string_view path, bool replace, int& fdOut, std::string& hostOut) {
    HostTarget target;
    if (const DosError e = Locate(path, target, LocateFor::Create); e != deOk) return e;
    if (target.IsRoot) return deAccessDenied;
    if (target.Exists && !replace) return deAccessDenied;
    const std::string host = target.Host();
    // O_EXCL makes the test and the creation one step: a file that appears after Locate makes the
    // open fail instead of being overwritten.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) return FromErrno(errno, dePathNotFound);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return deAccessDenied;
    }
    DirCache& cache = DirCache::Instance();
    cache.ForgetDeleted(target.Dir, target.Given);
    // A replaced file keeps its directory entry, so only a new name is announced.
    if (!target.Exists) cache.Changed(target.Dir, std::string(), target.Name);
    // Set only on success, so a failed creation leaves the File closed.
    fdOut = fd;
    hostOut = host;
    return deOk;
}

} // namespace

DosError File::Create(std::string_view path) {
    // CreateFile writes straight into Fd, so an old descriptor must be closed first or it would be
    // lost.
    if (Fd >= 0) (void)Close();
    WriteShort = false;
    Digest.reset();
    return CreateFile(path, true, Fd, HostName);
}

DosError File::CreateNew(std::string_view path) {
    if (Fd >= 0) (void)Close();
    WriteShort = false;
    Digest.reset();
    return CreateFile(path, false, Fd, HostName);
}

// Makes one successful host read, so got may be less than count; deOk with got at 0 for a nonzero
// count means the end of the file.
DosError File::Read(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (Fd < 0) return deInvalidHandle;
    ssize_t n;
    do {
        n = ::read(Fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return FromErrno(errno);
    got = static_cast<std::size_t>(n);
    return deOk;
}

// The caller must compare written with count. If 1000 bytes are asked for and the disk fills after
// 600, the result is deOk with written at 600 and WriteShort set.
DosError File::Write(const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    if (Fd < 0) return deInvalidHandle;
    const auto* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t n = host::Write(Fd, bytes + written, count - written);
        if (n > 0) {
            if (Digest) Digest->Update(bytes + written, static_cast<std::size_t>(n));
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        WriteShort = true;
        // A full disk or quota ends the write early; DOS reports that as a short write.
        if (n == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return deOk;
        // After partial progress the count is reported instead of the error; an error code means
        // that nothing was written.
        return written > 0 ? deOk : FromErrno(errno);
    }
    return deOk;
}

DosError File::Seek(std::int64_t position) {
    if (Fd < 0) return deInvalidHandle;
    if (position < 0) return deAccessDenied;
    // The digest covers bytes in the order written, which no longer matches the file's order once
    // the position moves.
    Digest.reset();
    if (::lseek(Fd, static_cast<off_t>(position), SEEK_SET) < 0) return FromErrno(errno);
    return deOk;
}

DosError File::Size(std::int64_t& size) {
    size = 0;
    if (Fd < 0) return deInvalidHandle;
    struct stat st {};
    if (::fstat(Fd, &st) != 0) return FromErrno(errno);
    size = st.st_size;
    return deOk;
}

DosError File::Commit() {
    if (Fd < 0) return deInvalidHandle;
    // The data and what finding it needs (size, blocks); a time stamp may follow later.
    if (host::DataSync(Fd) != 0 && errno != EINVAL && errno != EROFS) return FromErrno(errno);
    return deOk;
}

namespace {

// The flush that runs beside the writer, on a copy of its handle; one at a time.
std::atomic<bool> Flushing{false};

// The descriptor number travels inside the pointer, and this thread owns it. The flag is cleared
// last, so the next flush starts after this copy is closed.
void* FlushCopy(void* handle) {
    const int copy = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    ::fdatasync(copy);
    ::close(copy);
    Flushing.store(false);
    return nullptr;
}

// The disk's own cache takes long to flush; a flush that has begun during the writing leaves
// the final Commit only the data written since.
void StartFlush(int fd) {
    // The old value true means a flush is already running. Skipping this one loses nothing, since
    // Commit still syncs the file itself.
    if (Flushing.exchange(true)) return;
    // The copy stays valid if the File closes its own descriptor meanwhile; that number could by
    // then belong to another file.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    pthread_attr_t attr;
    if (copy >= 0 && ::pthread_attr_init(&attr) == 0) {
        ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        void* handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(copy));
        const bool started = ::pthread_create(&thread, &attr, FlushCopy, handle) == 0;
        ::pthread_attr_destroy(&attr);
        // From here the thread closes the copy and clears the flag; every failure falls through to
        // do both below.
        if (started) return;
    }
    if (copy >= 0) ::close(copy);
    Flushing.store(false);
}

} // namespace

// Only begins the writing, so deOk does not mean the data is on the disk; Commit gives that
// answer.
DosError File::StartWriteback() {
    if (Fd < 0) return deInvalidHandle;
    // Pages already on their way are left alone; only those written since are queued.
    if (::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
        if (errno == EINVAL || errno == ESPIPE || errno == EROFS) return deOk;
        return FromErrno(errno);
    }
    StartFlush(Fd);
    return deOk;
}

DosError File::GetTime(std::uint32_t& packed) {
    packed = 0;
    if (Fd < 0) return deInvalidHandle;
    struct stat st {};
    if (::fstat(Fd, &st) != 0) return FromErrno(errno);
    packed = DosTimeOf(st.st_mtime);
    return deOk;
}

DosError File::SetTime(std::uint32_t packed) {
    return SetHostTime(HostTimeOf(packed));
}

DosError File::SetHostTime(std::time_t time) {
    if (Fd < 0) return deInvalidHandle;
    // UTIME_OMIT leaves the access time alone.
    const timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
    if (::futimens(Fd, times) != 0) return FromErrno(errno);
    return deOk;
}

// Call this after opening or creating, which drop the digest, and before the first write if it is
// to cover the whole content. Calling it again starts afresh.
void File::DigestWrites() {
    Digest.emplace();
}

// Returns false, with the outputs untouched, when no digest was started or a Seek dropped it. It
// still answers after Close, which keeps the digest.
bool File::WrittenDigest(std::uint64_t& digest, std::int64_t& length) const {
    if (!Digest) return false;
    digest = Digest->Value();
    length = static_cast<std::int64_t>(Digest->Length());
    return true;
}

DosError File::Close() {
    if (Fd < 0) return deInvalidHandle;
    // Fd is cleared before the result is known: Linux releases the descriptor even when close
    // reports an error, and a second close could hit another file.
    const int rc = host::Close(std::exchange(Fd, -1));
    HostName.clear();
    // A close that fails after a write means the data did not all arrive.
    if (rc != 0 && errno != EINTR) return FromErrno(errno);
    return deOk;
}

// Device and inode tell which file it is; size and the time to the nanosecond show whether it
// changed.
FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.MTimeSec = st.st_mtim.tv_sec;
    stamp.MTimeNsec = st.st_mtim.tv_nsec;
    return stamp;
}

// Gives the state at this moment, while Opened keeps the state at opening. On failure the stamp is
// left blank.
DosError File::Stamp(FileStamp& stamp) const {
    stamp = FileStamp{};
    if (Fd < 0) return deInvalidHandle;
    struct stat st {};
    if (::fstat(Fd, &st) != 0) return FromErrno(errno);
    stamp = StampFrom(st);
    return deOk;
}

} // namespace dos
