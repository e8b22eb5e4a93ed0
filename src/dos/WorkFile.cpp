/*
 * Creates uniquely named work files, removes them again, and clears away those left by runs that
 * have ended. The name carries the process number and a counter, and the file stays locked while
 * open, so another run can judge from either sign whether it is still in use. Create finds the
 * host directory and hands over to CreateInHost, which sweeps old files before making a new one.
 * From then on the object owns the file: destroying it unlinks the current path, unless Release
 * has given the file up.
 */
#include "dos/WorkFile.h"

#include "dos/HostFs.h"

#include "dos/DirCache.h"
#include "dos/DirChange.h"
#include "dos/HostCalls.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dos {

namespace {

constexpr int MaxNameTries = 1000;

// Shared by the threads of the process; the atomic increment gives them different numbers.
std::atomic<unsigned> NextNumber{1};

std::string_view PrefixOf(WorkKind kind) {
    switch (kind) {
    case WorkKind::Temporary: return "rux";
    case WorkKind::Beside: return "ruxtmp";
    case WorkKind::Mark: return ".ruxrun";
    }
    return "rux";
}

std::string_view ExtensionOf(WorkKind kind) {
    switch (kind) {
    case WorkKind::Temporary: return ".tmp";
    case WorkKind::Beside: return ".txt";
    case WorkKind::Mark: return ".lock";
    }
    return ".tmp";
}

std::string NameFor(WorkKind kind, unsigned number) {
    return std::string(PrefixOf(kind)) + std::to_string(::getpid()) + "-" + std::to_string(number) +
           std::string(ExtensionOf(kind));
}

bool AllDigits(std::string_view text) {
    // Nine digits at most, so that the number always fits the long that IsWorkName converts it to.
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ProcessRuns(long pid) {
    // Zero and negative numbers address process groups in kill, so they are reported as running
    // and their files left alone.
    if (pid <= 0) return true;
    // Signal 0 sends nothing and only tests for the process; EPERM means that it exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Someone has the file open and locked.
bool LockedBySomeone(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // If nobody holds the lock, this call takes it for a moment, and the close below gives it
    // back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The host directory a directory given in DOS form or as a host path names.
DosError HostDirectory(std::string_view dir, std::string& host) {
    if (!dir.empty() && dir.front() == '/') {
        host = std::string(dir);
        // Trailing separators go, but the last character stays, so that "/" remains the root.
        while (host.size() > 1 && (host.back() == '\\' || host.back() == '/'))
            host.pop_back();
    } else {
        HostTarget target;
        if (const DosError e = Locate(dir, target); e != deOk) return e;
        if (!target.Exists) return dePathNotFound;
        host = target.IsRoot ? target.Dir : target.Host();
    }
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return FromErrno(errno, dePathNotFound);
    if (!S_ISDIR(st.st_mode)) return dePathNotFound;
    return deOk;
}

// A leftover is removed only when it is a plain file of ours that nobody holds locked, and the
// name still names it when it goes.
void RemoveIfUnheld(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a pipe
    // that happens to have such a name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {
    }, named{};
    const bool ours =
        ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid();
    // ENOLCK means that locks are not to be had here; the file then counts as unheld, which leaves
    // the ended process as the only sign.
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK;
    // Device and inode are compared again because the name may have been given to another file
    // since the open.
    if (ours && unlocked && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

std::string TemporaryDirectory(std::string_view variable) {
    std::string dir = GetEnv(variable);
    if (dir.empty()) dir = GetEnv("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    // A host path is the host's, whatever the current drive: in DOS form when a drive holds it.
    if (dir.front() == '/') {
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (const auto dos = HostToDos(dir)) return *dos;
    }
    return dir;
}

bool WorkFile::IsWorkName(std::string_view name, WorkKind kind, long* pid) {
    const std::string_view prefix = PrefixOf(kind);
    const std::string_view ext = ExtensionOf(kind);
    // The length test comes first so that prefix and extension cannot overlap and the subtraction
    // below cannot wrap around.
    if (name.size() <= prefix.size() + ext.size() || !name.starts_with(prefix) ||
        !name.ends_with(ext))
        return false;
    // For "rux1234-7.tmp" of kind Temporary the middle is "1234-7": process 1234, file number 7.
    // "ruxtmp1234-7.tmp" is refused, as "tmp1234" is not a number.
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !AllDigits(middle.substr(0, dash)) ||
        !AllDigits(middle.substr(dash + 1)))
        return false;
    if (pid != nullptr) *pid = std::stol(std::string(middle.substr(0, dash)));
    return true;
}

void WorkFile::RemoveLeftovers(const std::string& hostDir, WorkKind kind, ViewUpdate views) {
    static std::mutex guard;
    static std::set<std::pair<std::string, int>> cleaned;
    {
        // Each pair of directory and kind is swept once per process. It is marked before the
        // sweep, so a second thread goes on without waiting for the first to finish.
        std::lock_guard<std::mutex> lock(guard);
        if (!cleaned.emplace(hostDir, static_cast<int>(kind)).second) return;
    }
    DIR* dir = ::opendir(hostDir.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        long pid = 0;
        if (IsWorkName(entry->d_name, kind, &pid) && pid != ::getpid() && !ProcessRuns(pid))
            leftovers.push_back(JoinHost(hostDir, entry->d_name));
    }
    ::closedir(dir);
    for (const std::string& path : leftovers)
        RemoveIfUnheld(path);
    if (!leftovers.empty() && views == ViewUpdate::Follow) DirCache::Instance().Invalidate(hostDir);
}

WorkFile::~WorkFile() {
    Remove();
}

DosError WorkFile::Create(std::string_view dir, WorkKind kind) {
    Remove();
    std::string host;
    if (const DosError e = HostDirectory(dir, host); e != deOk) return e;
    return CreateInHost(host, kind);
}

bool WorkFile::LeftByEndedRun(std::string_view dir, WorkKind kind) {
    std::string host;
    if (HostDirectory(dir, host) != deOk) return false;
    DIR* listing = ::opendir(host.c_str());
    if (listing == nullptr) return false;
    bool ended = false, running = false;
    while (const dirent* entry = ::readdir(listing)) {
        long pid = 0;
        if (!IsWorkName(entry->d_name, kind, &pid)) continue;
        // A held lock counts as running even when no process of that number is found here.
        if (pid == ::getpid() || ProcessRuns(pid) || LockedBySomeone(JoinHost(host, entry->d_name)))
            running = true;
        else
            ended = true;
    }
    ::closedir(listing);
    // One file still in use outweighs the others: the answer is true only if there are leftovers
    // and none belongs to a live run.
    return ended && !running;
}

DosError WorkFile::CreateInHost(const std::string& hostDir, WorkKind kind, ViewUpdate views) {
    // This has to come before Views is overwritten, since removing the previous file still depends
    // on the setting it was created with.
    Remove();
    Views = views;
    RemoveLeftovers(hostDir, kind, views);
    for (int tries = 0; tries < MaxNameTries; ++tries) {
        const std::string name = NameFor(kind, NextNumber++);
        const std::string path = JoinHost(hostDir, name);
        // Begun before the directory changes and completed only once the file exists; a try that
        // fails ends without Done.
        std::optional<DirChange> change;
        if (views == ViewUpdate::Follow) change.emplace(hostDir);
        // O_EXCL refuses any existing name, a planted symbolic link included.
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a name already taken leads to another try with the next number; other errors
            // would not go away with a new name.
            if (errno == EEXIST) continue;
            return FromErrno(errno, dePathNotFound);
        }
        // Held while open: a later run sees that this file is still someone's.
        static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
        Output.Adopt(fd, path);
        Path = path;
        if (change) change->Done(std::string(), name);
        return deOk;
    }
    return deAccessDenied;
}

// The file stays on disk: with Path empty, neither a later Remove nor the destructor unlinks it.
void WorkFile::Release() {
    if (Output.IsOpen()) static_cast<void>(Output.Close());
    Path.clear();
}

// Changes only the remembered path, so the caller does the rename. A later Remove then unlinks the
// file under its new name.
void WorkFile::Moved(std::string hostPath) {
    Path = std::move(hostPath);
}

void WorkFile::Remove() {
    // Unlinked while still locked, so that no other run takes it for a leftover meanwhile.
    if (!Path.empty()) {
        std::optional<DirChange> change;
        if (Views == ViewUpdate::Follow) change.emplace(ParentHost(Path));
        ::unlink(Path.c_str());
        // The vanished name goes first and no new name follows, the reverse of the call in
        // CreateInHost. For "/tmp/rux12-3.tmp" the part passed is "rux12-3.tmp".
        if (change) change->Done(Path.substr(Path.rfind('/') + 1), std::string());
        Path.clear();
    }
    if (Output.IsOpen()) static_cast<void>(Output.Close());
}

} // namespace dos
