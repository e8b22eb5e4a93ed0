/*
 * Host file work through plain POSIX calls, with failures turned into DOS error codes. Whole-file
 * reads and digests both run on ReadHostBlocks and differ in the sink they pass; appending,
 * copying and replacing share WriteAll and DataSync, so a failed write or flush is reported
 * instead of lost. ReadHostBlocks and CopyFile use the same buffer of the thread, so a sink that
 * called back into either would overwrite the block it was handed. Fd owns file descriptors across
 * early returns, while directory streams are closed by hand.
 */
#include "dos/StateFiles.h"

#include "dos/HostFs.h"

#include "dos/ContentDigest.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

constexpr std::size_t BlockSize = 256 << 10;

// One buffer for every read and copy of the run: a file of a few KiB costs no large
// allocation.
std::vector<char>& Buffer() {
    thread_local std::vector<char> buffer(BlockSize);
    return buffer;
}

// Every descriptor opened here is closed on every path.
class Fd {
public:
    explicit Fd(int fd = -1) : Value(fd) {}
    ~Fd() {
        if (Value >= 0) ::close(Value);
    }
    // A copy would close the same number twice, and by then the number might belong to another
    // open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int Get() const { return Value; }
    // The close of a written file is checked.
    [[nodiscard]] bool Close() {
        // Value is cleared first so that the destructor does not close the number again. EINTR
        // counts as closed: on Linux the descriptor is gone by then, and a retry could hit a
        // reused number.
        const int fd = Value;
        Value = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int Value;
};

// A write may take only part of the data: if 100 of 250 bytes go out, the next round starts at
// byte 100 with 150 left. An empty input succeeds without a write.
bool WriteAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, since repeating it might never end.
        if (n <= 0) return false;
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool DataSync(int fd) {
    // EINVAL and EROFS mean that this kind of file has nothing to sync this way, so they do not
    // fail the caller.
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

void SyncDirectory(const std::string& hostDir) {
    Fd dir(::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: the entry has already changed by the time this runs, so a failure is not passed
    // on.
    if (dir.Get() >= 0) static_cast<void>(::fsync(dir.Get()));
}

DosError CopyFile(const std::string& from, const std::string& to, std::int64_t& size) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return FromErrno(errno);
    // O_EXCL makes an existing destination an error, and that return comes before the unlink
    // below, which therefore removes nothing but a file created here.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0) return FromErrno(errno, dePathNotFound);
    std::vector<char>& buffer = Buffer();
    size = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
        // The size reported is the number of bytes really copied, which can differ from an earlier
        // stat if the file changed meanwhile.
        size += n;
    }
    const int error = errno;
    if (ok) ok = DataSync(out.Get());
    if (!out.Close()) ok = false;
    if (!ok) {
        ::unlink(to.c_str());
        return FromErrno(error == 0 ? EIO : error);
    }
    return deOk;
}

} // namespace

std::optional<std::string> DosPathOfHost(const std::string& hostPath) {
    return HostToDos(hostPath);
}

DosError MakePrivateDirectory(const std::string& hostDir) {
    if (hostDir.empty() || hostDir.front() != '/') return dePathNotFound;
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? deOk : deAccessDenied;
    const std::string parent = ParentHost(hostDir);
    // The recursion climbs to the nearest directory that exists and creates on the way back: for
    // /a/b/c with only /a present, /a/b is made and then /a/b/c. A path that is its own parent
    // ends the climb.
    if (parent != hostDir)
        if (const DosError e = MakePrivateDirectory(parent); e != deOk) return e;
    // EEXIST is accepted because another process may have made the directory since the stat above.
    if (::mkdir(hostDir.c_str(), 0700) != 0 && errno != EEXIST)
        return FromErrno(errno, dePathNotFound);
    return deOk;
}

DosError ListHostDirectory(const std::string& hostDir, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(hostDir.c_str());
    if (dir == nullptr) return FromErrno(errno, dePathNotFound);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return deOk;
}

DosError RemoveHostFile(const std::string& hostPath) {
    if (::unlink(hostPath.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    return deOk;
}

DosError RemoveHostTree(const std::string& hostDir) {
    struct stat st {};
    if (::lstat(hostDir.c_str(), &st) != 0) return errno == ENOENT ? deOk : FromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return RemoveHostFile(hostDir);
    // The names are read in full and the stream closed before anything is removed, so deletion
    // does not disturb the listing and deep trees hold no open descriptor per level.
    std::vector<std::string> names;
    if (const DosError e = ListHostDirectory(hostDir, names); e != deOk) return e;
    DosError result = deOk;
    // A failure does not stop the loop: the remaining entries are still removed, and the last
    // error met is the one returned.
    for (const std::string& name : names)
        if (const DosError e = RemoveHostTree(JoinHost(hostDir, name)); e != deOk) result = e;
    // After a failed entry the rmdir would fail just because the directory is not empty, so the
    // earlier error is kept as the more telling one.
    if (::rmdir(hostDir.c_str()) != 0 && errno != ENOENT && result == deOk)
        result = FromErrno(errno);
    return result;
}

DosError HostFileSize(const std::string& hostPath, std::int64_t& size) {
    size = 0;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return FromErrno(errno);
    size = st.st_size;
    return deOk;
}

// On a read error the bytes gathered so far stay in the string, so the result code must be checked
// before they are used.
DosError ReadHostFile(const std::string& hostPath, std::string& bytes) {
    bytes.clear();
    return ReadHostBlocks(hostPath, [&](const void* data, std::size_t count) {
        bytes.append(static_cast<const char*>(data), count);
        return true;
    });
}

DosError ReadHostBlocks(const std::string& hostPath,
                        const std::function<bool(const void* data, std::size_t count)>& sink) {
    Fd in(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return FromErrno(errno);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read, even if
    // the name is given to another one meanwhile.
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return deAccessDenied;
    std::vector<char>& buffer = Buffer();
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno);
        if (n == 0) return deOk;
        if (!sink(buffer.data(), static_cast<std::size_t>(n))) return deAccessDenied;
    }
}

DosError DigestHostFile(const std::string& hostPath, std::uint64_t& digest, std::int64_t& size) {
    ContentDigest sum;
    const DosError e = ReadHostBlocks(hostPath, [&](const void* data, std::size_t count) {
        sum.Update(data, count);
        return true;
    });
    // Set on failure too, when they cover only the part that was read.
    digest = sum.Value();
    size = static_cast<std::int64_t>(sum.Length());
    return e;
}

DosError AppendHostFile(const std::string& hostPath, std::string_view bytes, bool flush) {
    Fd out(::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (out.Get() < 0) return FromErrno(errno, dePathNotFound);
    struct stat st {};
    if (::fstat(out.Get(), &st) != 0) return FromErrno(errno);
    // The size taken before the write is the point to return to: if 30 bytes of a 50-byte record
    // reach a file of 120, it is cut back to 120.
    if (!WriteAll(out.Get(), bytes.data(), bytes.size()) || (flush && !DataSync(out.Get()))) {
        // A record cut short would hide the ones written after it.
        static_cast<void>(::ftruncate(out.Get(), st.st_size));
        return deAccessDenied;
    }
    return out.Close() ? deOk : deAccessDenied;
}

DosError FlushHostFile(const std::string& hostPath) {
    // A read-only descriptor is enough, as fdatasync works on the file's data whichever descriptor
    // wrote it.
    Fd file(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return FromErrno(errno);
    return DataSync(file.Get()) ? deOk : deAccessDenied;
}

DosError TruncateHostFile(const std::string& hostPath, std::int64_t size) {
    if (::truncate(hostPath.c_str(), static_cast<off_t>(size)) != 0) return FromErrno(errno);
    return deOk;
}

DosError ReplaceHostFile(const std::string& hostPath, std::string_view bytes) {
    // The new file has to lie in the same directory, because a rename is atomic only within one
    // file system. The process number keeps two running programs from sharing the name.
    const std::string temp = hostPath + ".new" + std::to_string(::getpid());
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.Get() < 0) return FromErrno(errno, dePathNotFound);
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose content never reached the disk.
    bool ok = WriteAll(out.Get(), bytes.data(), bytes.size()) && DataSync(out.Get());
    if (!out.Close()) ok = false;
    if (!ok || ::rename(temp.c_str(), hostPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return deAccessDenied;
    }
    SyncDirectory(ParentHost(hostPath));
    return deOk;
}

DosError KeepHostFile(const std::string& hostPath, const std::string& keptPath, bool mayLink,
                      std::int64_t largest, KeptBy& how, std::int64_t& size,
                      std::int64_t knownSize) {
    size = knownSize;
    // A negative knownSize means unknown. With a size given, the test for a regular file is
    // skipped as well, so the caller must have made it.
    if (knownSize < 0) {
        struct stat st {};
        if (::stat(hostPath.c_str(), &st) != 0) return FromErrno(errno);
        if (!S_ISREG(st.st_mode)) return deAccessDenied;
        size = st.st_size;
    }
    if (size > largest) return deNotEnoughMemory;
    if (mayLink && ::link(hostPath.c_str(), keptPath.c_str()) == 0) {
        how = KeptBy::Link;
        return deOk;
    }
    // Another file system, a host that refuses links to other people's files, or a file whose
    // inode will be written: the content is copied.
    how = KeptBy::Copy;
    return CopyFile(hostPath, keptPath, size);
}

} // namespace dos
