#pragma once
// What the DOS services share inside src/dos: locating DOS paths on the host, the drive
// table, errno translation, attributes and times of host entries.

#include "dos/Dos.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace dos {

// Where a DOS path lands on the host: the directory and the host name of its last component.
struct HostTarget {
    // 0 for a host path that lies on no drive.
    char Drive = 'C';
    // The drive's host directory, or "/" for a host path on no drive.
    std::string Root;
    std::string Dir;
    // The existing entry's host name, or the name a new entry would be created with.
    std::string Name;
    // The last component as it was given.
    std::string Given;
    bool Exists = false;
    // The path is the drive root itself: Dir is the root and Name empty.
    bool IsRoot = false;

    [[nodiscard]] std::string Host() const;
};

// A full path: the drive (0 for a host path on no drive), the host directory the components
// start from, and the components, "." and ".." resolved.
struct ParsedPath {
    char Drive = 0;
    bool HostForm = false; // it started with "/"
    std::string Root;
    std::vector<std::string> Parts;
};
[[nodiscard]] ParsedPath ParseDosPath(std::string_view path);
// A path located for a search names its directory only when its last component holds
// wildcards: that component is then left unresolved (Exists false, Name empty).
enum class LocateFor { Use, Create, Search };
// 15 for an invalid drive, 3 when a directory on the way is missing. A path located for
// creation names a deleted entry's host name first when that name is free again, even if the
// DOS name now answers to another entry (a valid host name such as longfi~1.txt).
[[nodiscard]] DosError Locate(std::string_view dosPath, HostTarget& target,
                              LocateFor purpose = LocateFor::Use);
// The valid drive whose host directory holds a host path most closely, or 0.
[[nodiscard]] char DriveHoldingHost(const std::string& hostPath);
// The DOS form of a host path on a drive (the drive that holds it most closely when 0).
[[nodiscard]] std::optional<std::string> HostToDos(const std::string& hostPath, char drive = 0);
[[nodiscard]] std::string JoinHost(const std::string& dir, const std::string& name);
[[nodiscard]] std::string ParentHost(const std::string& hostPath);
/// The length of the host directory `root` when it holds the host path (the path itself or
/// anything below it), else 0; the root "/" counts as 1.
[[nodiscard]] std::size_t HostRootHolds(const std::string& root, const std::string& hostPath);

void EnsureDrives();
// Maps the host directory to the last free drive letter, as the program's own directory is
// when it lies on no drive; 0 when every letter is taken.
[[nodiscard]] char MapFreeLetter(const std::string& hostDir);
// Host directory that is current on a drive, empty when the drive is invalid.
[[nodiscard]] std::string DriveCurrentHost(char letter);
// True when a drive's current directory is the host directory or lies inside it.
[[nodiscard]] bool IsCurrentOfAnyDrive(const std::string& hostDir);

[[nodiscard]] DosError FromErrno(int error, DosError notFound = deFileNotFound);
[[nodiscard]] std::uint8_t AttrOf(const struct stat& st, std::string_view hostName);
/// lstat of the host entry that also gives its identity (FileId).
[[nodiscard]] bool LstatWithId(const std::string& host, struct stat& st, FileId& id);
[[nodiscard]] std::uint32_t DosTimeOf(std::time_t t);
[[nodiscard]] std::int32_t DosSizeOf(const struct stat& st);
[[nodiscard]] FileStamp StampFrom(const struct stat& st);

} // namespace dos
