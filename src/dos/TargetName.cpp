/*
 * Resolves a write's destination to a host directory and host name once, so that later checks use
 * those and not a new lookup of the DOS name. ForPath and ForCopy start by clearing the object, so
 * after an error it holds no target. An empty HostName with a filled HostDir stands for a drive
 * root, and the query methods test for that first.
 */
#include "dos/TargetName.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"

#include <sys/stat.h>

namespace dos {

namespace {

// The DOS name the directory's view gives an entry, for a host name code page 866 cannot show.
std::string ShownName(const HostTarget& source) {
    std::string cp866;
    // The name is converted there and back, because a conversion that reports success may still
    // have replaced a character.
    if (Utf8ToCp866(source.Name, cp866) && Cp866ToUtf8(cp866) == source.Name) return cp866;
    return UpperAscii(source.Given);
}

} // namespace

DosError TargetName::ForPath(std::string_view dosPath) {
    *this = TargetName{};
    HostTarget target;
    if (const DosError e = Locate(dosPath, target, LocateFor::Create); e != deOk) return e;
    Shown = dosPath;
    HostDir = target.Dir;
    HostName = target.IsRoot ? std::string() : target.Name;
    return deOk;
}

DosError TargetName::ForCopy(std::string_view source, std::string_view destDir) {
    *this = TargetName{};
    HostTarget from;
    if (const DosError e = Locate(source, from); e != deOk) return e;
    if (!from.Exists || from.IsRoot) return deFileNotFound;
    // A directory as file windows name it: "C:" is the root, not the drive's current directory.
    const std::string dirPath = WithoutFinalBackslash(destDir) + "\\";
    HostTarget dir;
    if (const DosError e = Locate(dirPath, dir); e != deOk) return e;
    const std::string host = dir.IsRoot ? dir.Dir : dir.Host();
    struct stat st {};
    if ((!dir.IsRoot && !dir.Exists) || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return dePathNotFound;
    Shown = dirPath + ShownName(from);
    HostDir = host;
    HostName = from.Name;
    return deOk;
}

std::string TargetName::HostFile() const {
    if (HostName.empty()) return HostDir;
    return JoinHost(HostDir, HostName);
}

bool TargetName::Exists() const {
    // A root that was found exists; an object without a target does not.
    if (HostName.empty()) return !HostDir.empty();
    struct stat st {};
    // lstat makes a symbolic link count as present even when what it points to is missing.
    return ::lstat(JoinHost(HostDir, HostName).c_str(), &st) == 0;
}

bool TargetName::SameFileAs(std::string_view dosPath) const {
    if (HostName.empty()) return false;
    HostTarget other;
    if (Locate(dosPath, other) != deOk || !other.Exists) return false;
    struct stat a {
    }, b{};
    return ::stat(JoinHost(HostDir, HostName).c_str(), &a) == 0 &&
           ::stat(other.Host().c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace dos
