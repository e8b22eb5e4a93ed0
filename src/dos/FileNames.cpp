#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"
#include "dos/DirCache.h"
#include "dos/DosNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace dos {

namespace {

bool StatOf(const std::string& host, struct stat& st) {
    return ::stat(host.c_str(), &st) == 0 || ::lstat(host.c_str(), &st) == 0;
}

bool IsSymLink(const std::string& host) {
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// rename(2) that never replaces an existing entry.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without the flag: the check and the rename are then two steps.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Whether the entry at the host path is still the one of that identity; the entry's own, so a
// link replaced by another link is another entry.
bool IsEntry(const std::string& host, const FileId& id) {
    if (!id.Known()) return true;
    struct stat st {};
    FileId now;
    return LstatWithId(host, st, now) && now == id;
}

} // namespace

DosError GetFileId(std::string_view path, FileId& id) {
    id = FileId{};
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    struct stat st {};
    if (!LstatWithId(target.Host(), st, id)) return FromErrno(errno);
    return deOk;
}

DosError CheckFileId(std::string_view path, const FileId& id) {
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists || !IsEntry(target.Host(), id)) return deFileNotFound;
    return deOk;
}

DosError Erase(std::string_view path, const FileId& id) {
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (target.IsRoot) return deAccessDenied;
    if (!target.Exists) return deFileNotFound;
    const std::string host = target.Host();
    if (!IsEntry(host, id)) return deFileNotFound;
    struct stat st {};
    if (!StatOf(host, st)) return FromErrno(errno);
    // DOS deletes neither directories nor read-only files; a link is never read-only itself.
    const bool readOnly = (AttrOf(st, target.Name) & faReadOnly) != 0 && !IsSymLink(host);
    if (S_ISDIR(st.st_mode) || readOnly) return deAccessDenied;
    DirCache& cache = DirCache::Instance();
    std::string dosName;
    if (const auto view = cache.Get(target.Dir))
        if (const DirEntry* e = view->FindHost(target.Name)) dosName = e->DosName;
    if (::unlink(host.c_str()) != 0) return FromErrno(errno);
    if (!dosName.empty()) cache.RememberDeleted(target.Dir, dosName, target.Name);
    cache.Changed(target.Dir, target.Name, std::string());
    return deOk;
}

DosError StampOf(std::string_view path, FileStamp& stamp) {
    stamp = FileStamp{};
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    struct stat st {};
    if (::stat(target.Host().c_str(), &st) != 0) return FromErrno(errno);
    stamp = StampFrom(st);
    return deOk;
}

DosError EraseIfUnchanged(std::string_view path, const FileStamp& stamp) {
    FileStamp now;
    if (const DosError e = StampOf(path, now); e != deOk) return e;
    if (!(now == stamp)) return deAccessDenied;
    return Erase(path);
}

namespace {

// The new host name follows the creation rule, or, asTyped, is the text exactly as given.
DosError RenameEntry(std::string_view oldPath, std::string_view newPath, const FileId& id,
                     bool asTyped) {
    HostTarget from, to;
    if (const DosError e = Locate(oldPath, from); e != deOk) return e;
    if (from.IsRoot) return deAccessDenied;
    if (!from.Exists || !IsEntry(from.Host(), id)) return deFileNotFound;
    if (const DosError e = Locate(newPath, to, LocateFor::Create); e != deOk) return e;
    if (from.Drive != to.Drive) return deNotSameDevice;
    if (to.IsRoot) return deAccessDenied;
    const std::string source = from.Host();
    std::string name = asTyped ? Cp866ToUtf8(to.Given) : to.Name;
    if (to.Exists) {
        // Only the entry itself may already answer to the new name: a change of letter case.
        struct stat a {
        }, b{};
        if (!StatOf(source, a) || !StatOf(to.Host(), b) || a.st_dev != b.st_dev ||
            a.st_ino != b.st_ino || from.Dir != to.Dir)
            return deAccessDenied;
        // Text without lower-case letters asks for no change of case: the host name stays.
        if (!asTyped && !HasLowerCase(to.Given)) return deOk;
        if (!asTyped) name = CreationHostName(to.Given);
        if (name == from.Name) return deOk;
        if (::rename(source.c_str(), JoinHost(to.Dir, name).c_str()) != 0) return FromErrno(errno);
    } else if (RenameNoReplace(source, JoinHost(to.Dir, name)) != 0) {
        return FromErrno(errno, dePathNotFound);
    }
    DirCache& cache = DirCache::Instance();
    cache.ForgetDeleted(to.Dir, to.Given);
    if (from.Dir == to.Dir) {
        cache.Changed(from.Dir, from.Name, name);
    } else {
        cache.Changed(from.Dir, from.Name, std::string());
        cache.Changed(to.Dir, std::string(), name);
    }
    cache.Invalidate(source);
    return deOk;
}

} // namespace

DosError Rename(std::string_view oldPath, std::string_view newPath, const FileId& id) {
    return RenameEntry(oldPath, newPath, id, false);
}

DosError RenameAsTyped(std::string_view oldPath, std::string_view newPath, const FileId& id) {
    return RenameEntry(oldPath, newPath, id, true);
}

DosError GetFAttr(std::string_view path, std::uint8_t& attr) {
    attr = 0;
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    struct stat st {};
    if (!StatOf(target.Host(), st)) return FromErrno(errno);
    attr = AttrOf(st, target.Name);
    return deOk;
}

DosError GetEntryAttr(std::string_view path, std::uint8_t& attr) {
    if (const DosError e = GetFAttr(path, attr); e != deOk) return e;
    HostTarget target;
    if (Locate(path, target) == deOk && target.Exists && IsSymLink(target.Host()))
        attr = static_cast<std::uint8_t>(attr & ~faReadOnly);
    return deOk;
}

DosError SetFAttr(std::string_view path, std::uint8_t attr) {
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    if (!target.Exists) return deFileNotFound;
    const std::string host = target.Host();
    // chmod would change the target's protection: a link has none of its own to change.
    if (IsSymLink(host)) return deOk;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return FromErrno(errno);
    // Only read-only has a host counterpart; hidden follows the name, archive and system the
    // kind of entry.
    mode_t mode = st.st_mode & 07777;
    if ((attr & faReadOnly) != 0)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) return FromErrno(errno);
    return deOk;
}

} // namespace dos
