/*
 * Maps DOS drive letters onto host directories and runs the DOS directory calls through that map.
 * One table, filled from the environment on first use, holds each letter's root and its own
 * current directory. The process has a single working directory, so SetCurrentDrive and ChDir also
 * move it with chdir. MkDir and RmDir resolve a path with Locate, act on the host and then tell
 * the directory cache what changed.
 */
#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/DirCache.h"
#include "dos/NetDrives.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace dos {

namespace {

struct Drive {
    std::string Root;    // host directory, empty when the letter is not mapped
    std::string Current; // host directory that is current on this drive
};

// Current stays 'C' when InitDrives finds no valid drive at all.
struct DriveTable {
    std::array<Drive, 26> Drives;
    char Current = 'C';
    bool Ready = false;
};

DriveTable& Table() {
    static DriveTable table;
    return table;
}

// Either case gives 0 to 25, so 'c' and 'C' are both 2. Other characters give -1, which must be
// tested before it is used as an index.
int IndexOf(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

// Resolving links lets a mapped root be compared with what getcwd returns. A path that does not
// resolve is kept without its trailing slashes: "/mnt/a//" becomes "/mnt/a", while the size test
// keeps "/" whole.
std::string RealOrGiven(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
    std::string out = path;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The valid drive whose root holds the host path most closely, or 0.
char DriveHolding(const std::string& path) {
    const DriveTable& t = Table();
    char best = 0;
    std::size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        const std::size_t length = HostRootHolds(t.Drives[i].Root, path);
        // The comparison is strict, so of two drives with the same root the earlier letter wins.
        // It also comes first, so the disk is asked only about a root that would win.
        if (length > bestLength && IsDirectory(t.Drives[i].Root)) {
            best = static_cast<char>('A' + i);
            bestLength = length;
        }
    }
    return best;
}

std::string OwnDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return ParentHost(std::string(buffer, static_cast<std::size_t>(n)));
}

std::vector<std::pair<char, std::string>> NetworkDrives() {
    std::ifstream in("/proc/self/mountinfo");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<NetMount> mounts = ParseMountInfo(text);
    std::vector<std::pair<char, std::string>> list;
    if (mounts.empty()) return list;
    // A drive is on the network when the mount that holds its root most closely is.
    const std::vector<std::string> points = MountPoints(text);
    const DriveTable& t = Table();
    for (int i = 0; i < 26; ++i) {
        const std::string& root = t.Drives[i].Root;
        if (root.empty() || !IsDirectory(root)) continue;
        // With a share on /net/a and a local disk on /net/a/disk, a drive rooted at /net/a/disk is
        // held most closely by the local mount. No network mount reaches that value, so the drive
        // is not listed.
        std::size_t bestAll = 0;
        for (const std::string& p : points)
            bestAll = std::max(bestAll, HostRootHolds(p, root));
        for (const NetMount& m : mounts)
            if (HostRootHolds(m.MountPoint, root) == bestAll && bestAll > 0) {
                list.emplace_back(static_cast<char>('A' + i), m.NetworkName);
                break;
            }
    }
    return list;
}

} // namespace

// Searches from Z: downwards and returns 0 when all letters are taken. InitDrives calls this
// halfway through its work, after the environment has claimed its letters.
char MapFreeLetter(const std::string& hostDir) {
    DriveTable& t = Table();
    const std::string mapped = RealOrGiven(hostDir);
    for (int i = 25; i >= 0; --i)
        if (t.Drives[i].Root.empty()) {
            t.Drives[i].Root = mapped;
            t.Drives[i].Current = mapped;
            return static_cast<char>('A' + i);
        }
    return 0;
}

// Calling this again discards every mapping and current directory. The order matters: letters from
// the environment come first, then C:, then a free letter for the program's own directory, and
// last the choice of the current drive among them.
void InitDrives() {
    DriveTable& t = Table();
    t = DriveTable{};
    // Set before the work is done, because DriveValid below calls EnsureDrives, which would
    // otherwise start InitDrives again without end.
    t.Ready = true;
    DirCache::Instance().Clear();
    for (int i = 0; i < 26; ++i) {
        const std::string name = std::string("RUX_DRIVE_") + static_cast<char>('A' + i);
        const char* value = std::getenv(name.c_str());
        if (value != nullptr && *value != '\0') t.Drives[i].Root = RealOrGiven(value);
    }
    // C: is the host root unless it is mapped (or unmapped with an empty value) on purpose.
    if (std::getenv("RUX_DRIVE_C") == nullptr) t.Drives.at(2).Root = std::string(1, '/');
    for (Drive& d : t.Drives)
        d.Current = d.Root;

    const std::string own = OwnDirectory();
    if (!own.empty() && DriveHolding(RealOrGiven(own)) == 0) static_cast<void>(MapFreeLetter(own));

    char buffer[PATH_MAX];
    const std::string cwd = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    // The process already stands in this directory, so the table is fitted to it and no chdir is
    // needed.
    if (const char holder = cwd.empty() ? 0 : DriveHolding(cwd)) {
        t.Current = holder;
        t.Drives[IndexOf(holder)].Current = cwd;
        return;
    }
    for (int i = 0; i < 26; ++i)
        if (DriveValid(static_cast<char>('A' + i))) {
            t.Current = static_cast<char>('A' + i);
            return;
        }
}

void EnsureDrives() {
    if (!Table().Ready) InitDrives();
}

char GetCurrentDrive() {
    EnsureDrives();
    return Table().Current;
}

// An invalid letter is ignored without a report; GetCurrentDrive shows whether the change took
// place.
void SetCurrentDrive(char letter) {
    if (!DriveValid(letter)) return;
    DriveTable& t = Table();
    const auto i = static_cast<std::size_t>(IndexOf(letter));
    t.Current = static_cast<char>('A' + i);
    Drive& d = t.Drives.at(i);
    if (::chdir(d.Current.c_str()) != 0) {
        // The drive's directory went away: its root is the next best place.
        d.Current = d.Root;
        (void)::chdir(d.Root.c_str());
    }
}

// The disk is asked on each call, so a drive stops being valid when its root disappears and is
// valid again when it returns.
bool DriveValid(char letter) {
    EnsureDrives();
    const int i = IndexOf(letter);
    return i >= 0 && !Table().Drives[i].Root.empty() && IsDirectory(Table().Drives[i].Root);
}

// Tells what the letter is mapped to, without checking that the directory still exists.
std::string DriveHostRoot(char letter) {
    EnsureDrives();
    const int i = IndexOf(letter);
    return i < 0 ? std::string() : Table().Drives[i].Root;
}

// Falls back to the root without changing the stored directory, which counts again if it comes
// back.
std::string DriveCurrentHost(char letter) {
    if (!DriveValid(letter)) return {};
    const Drive& d = Table().Drives[IndexOf(letter)];
    return IsDirectory(d.Current) ? d.Current : d.Root;
}

// A directory above a current one counts too: with a drive standing in /a/b, both /a and /a/b are
// in use.
bool IsCurrentOfAnyDrive(const std::string& hostDir) {
    EnsureDrives();
    for (const Drive& d : Table().Drives)
        if (!d.Root.empty() && HostRootHolds(hostDir, d.Current) > 0) return true;
    return false;
}

// Takes 0 for the current drive, 1 to 26 for A: to Z:, or the letter itself; 3 gives 'A' + 3 - 1,
// which is 'C'. Letters start at 65, so the ranges cannot collide. A letter without a valid drive
// still sets dir to its root, such as "Q:\".
DosError GetDir(char drive, std::string& dir) {
    EnsureDrives();
    char letter = drive;
    if (drive == 0) letter = Table().Current;
    if (drive >= 1 && drive <= 26) letter = static_cast<char>('A' + drive - 1);
    const int i = IndexOf(letter);
    if (i < 0) {
        dir.clear();
        return deInvalidDrive;
    }
    letter = static_cast<char>('A' + i);
    if (!DriveValid(letter)) {
        dir = std::string(1, letter) + ":\\";
        return deInvalidDrive;
    }
    dir = HostToDos(DriveCurrentHost(letter), letter).value_or(std::string(1, letter) + ":\\");
    return deOk;
}

DosError ChDir(std::string_view path) {
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return dePathNotFound;
    const std::string host = target.Host();
    // DOS has no current directory outside its drives.
    if (!IsDirectory(host) || target.Drive == 0) return dePathNotFound;
    DriveTable& t = Table();
    t.Drives[IndexOf(target.Drive)].Current = host;
    // A host path names its drive as a drive letter does.
    if ((path.size() >= 2 && path[1] == ':') || (!path.empty() && path.front() == '/'))
        t.Current = target.Drive;
    if (t.Current == target.Drive && ::chdir(host.c_str()) != 0)
        return FromErrno(errno, dePathNotFound);
    return deOk;
}

DosError MkDir(std::string_view path) {
    HostTarget target;
    if (const DosError e = Locate(path, target, LocateFor::Create); e != deOk) return e;
    if (target.Exists || target.IsRoot) return deAccessDenied;
    const std::string host = target.Host();
    if (::mkdir(host.c_str(), 0777) != 0) return FromErrno(errno, dePathNotFound);
    // The empty old name marks an entry that appeared; RmDir passes the empty name in the other
    // place for one that went.
    DirCache::Instance().Changed(target.Dir, std::string(), target.Name);
    return deOk;
}

DosError RmDir(std::string_view path) {
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return dePathNotFound;
    const std::string host = target.Host();
    if (target.IsRoot || !IsDirectory(host)) return deAccessDenied;
    // DOS refuses to remove a directory that is current on some drive.
    if (IsCurrentOfAnyDrive(host)) return deAccessDenied;
    if (::rmdir(host.c_str()) != 0) return FromErrno(errno, dePathNotFound);
    DirCache::Instance().Changed(target.Dir, target.Name, std::string());
    // The cache may also hold the listing of the removed directory itself, apart from its entry in
    // the parent.
    DirCache::Instance().Invalidate(host);
    return deOk;
}

// The index counts network drives from 0 in letter order, and deNoMoreFiles ends a caller's loop.
// The list is built anew on each call, so an index may mean another drive once mounts change.
DosError GetRedirection(int index, std::string& localName, std::string& networkName) {
    EnsureDrives();
    const auto list = NetworkDrives();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return deNoMoreFiles;
    localName = std::string(1, list[index].first) + ":";
    networkName = list[index].second;
    return deOk;
}

} // namespace dos
