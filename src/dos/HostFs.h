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
    char Drive = 'C';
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

// Drive letter and the components of a full path, "." and ".." resolved.
bool ParseDosPath(std::string_view path, char& drive, std::vector<std::string>& parts);
enum class LocateFor { Use, Create };
// 15 for an invalid drive, 3 when a directory on the way is missing. A path located for
// creation names a deleted entry's host name first when that name is free again, even if the
// DOS name now answers to another entry (aliases move up when one of them is deleted).
[[nodiscard]] DosError Locate(std::string_view dosPath, HostTarget& target,
                              LocateFor purpose = LocateFor::Use);
// The DOS form of a host path on a drive (the drive that holds it most closely when 0).
[[nodiscard]] std::optional<std::string> HostToDos(const std::string& hostPath, char drive = 0);
[[nodiscard]] std::string JoinHost(const std::string& dir, const std::string& name);
[[nodiscard]] std::string ParentHost(const std::string& hostPath);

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
[[nodiscard]] std::uint32_t DosTimeOf(std::time_t t);
[[nodiscard]] std::time_t HostTimeOf(std::uint32_t packed);
[[nodiscard]] std::int32_t DosSizeOf(const struct stat& st);

} // namespace dos
