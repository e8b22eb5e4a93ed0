#pragma once
/// The files the program keeps for itself outside the user's drives (the undo store): host
/// paths in a private directory of the user's, written so that a crash leaves either the old
/// or the new state of each file. Only the program's own files are handled here; a file of the
/// user's is always reached through its DOS name.

#include "dos/Dos.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

/// The DOS form of a host path on the drive that holds it most closely; empty when no drive
/// does.
[[nodiscard]] std::optional<std::string> DosPathOfHost(const std::string& hostPath);

/// Makes the directory and those above it that are missing; the ones it makes are private
/// (0700).
[[nodiscard]] DosError MakePrivateDirectory(const std::string& hostDir);
/// Host names of the entries of a directory, "." and ".." left out, in no particular order.
[[nodiscard]] DosError ListHostDirectory(const std::string& hostDir,
                                         std::vector<std::string>& names);
/// Removes a file; one that is already gone is no error.
[[nodiscard]] DosError RemoveHostFile(const std::string& hostPath);
/// Removes a directory with everything in it; symbolic links inside are removed, never
/// followed.
[[nodiscard]] DosError RemoveHostTree(const std::string& hostDir);

/// The size of a file (a symbolic link followed); error 2 when there is none.
[[nodiscard]] DosError HostFileSize(const std::string& hostPath, std::int64_t& size);
[[nodiscard]] DosError ReadHostFile(const std::string& hostPath, std::string& bytes);
/// Reads the file block by block; the sink answers false to stop early (error 5 then). The
/// blocks are in one buffer of the run: the sink reads no other file through these services.
[[nodiscard]] DosError
ReadHostBlocks(const std::string& hostPath,
               const std::function<bool(const void* data, std::size_t count)>& sink);
/// Size and content digest of a file (a symbolic link followed).
[[nodiscard]] DosError DigestHostFile(const std::string& hostPath, std::uint64_t& digest,
                                      std::int64_t& size);
/// Appends the bytes with one write, creating a private file when there is none; with
/// `flush` the data is on the disk before the call returns. A write that falls short is cut
/// off again and reported as error 5.
[[nodiscard]] DosError AppendHostFile(const std::string& hostPath, std::string_view bytes,
                                      bool flush);
/// Pushes a file's data to the disk.
[[nodiscard]] DosError FlushHostFile(const std::string& hostPath);
[[nodiscard]] DosError TruncateHostFile(const std::string& hostPath, std::int64_t size);
/// Replaces the whole content: a private new file beside it, flushed, renamed over the old one,
/// and the directory flushed.
[[nodiscard]] DosError ReplaceHostFile(const std::string& hostPath, std::string_view bytes);

enum class KeptBy { Link, Copy };
/// Keeps what a host file holds now under a new host name: a hard link where `mayLink` and
/// both are on one file system (the file's inode must then never be written again, as when it
/// is about to be replaced by a rename), else a copy that is on the disk when the call returns.
/// The kept file is never more readable than the directory it is in allows. A file larger
/// than `largest` is not kept: error 8. A caller that has just looked at the file (a regular
/// one) gives its size as `knownSize`, so that it is not looked at again.
[[nodiscard]] DosError KeepHostFile(const std::string& hostPath, const std::string& keptPath,
                                    bool mayLink, std::int64_t largest, KeptBy& how,
                                    std::int64_t& size, std::int64_t knownSize = -1);

} // namespace dos
