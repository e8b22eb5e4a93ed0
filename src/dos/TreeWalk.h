#pragma once
/// The files of a whole directory tree, for commands that work on every file of it at once.

#include "dos/Dos.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct TreeFile {
    /// Full DOS path.
    std::string DosPath;
    /// The host path below the root, with "/" between the names, as the host spells them.
    std::string Relative;
    /// The full host path, as the listing found it: the file can be opened without looking
    /// up its DOS name (File::OpenFound).
    std::string HostPath;
    std::int64_t Size = 0;
    /// The index of an earlier file of the list that is the same host file (another hard link
    /// to it), or -1.
    int SameAs = -1;
};

struct TreeWalkResult {
    std::vector<TreeFile> Files;
    /// Symbolic links met on the way (relative paths): neither followed nor taken as files.
    std::vector<std::string> Links;
    /// Directories that could not be listed (relative paths; "." for the root).
    std::vector<std::string> Unreadable;
};

/// Every regular file in a DOS directory and all the directories below it whose DOS name
/// matches the DOS wildcard mask, directory by directory in host name order. Symbolic links
/// are not followed, so a tree with loops of links ends; hidden entries (host names starting
/// with ".") are left out as DOS searches leave them. Error 3 when the directory is not there.
[[nodiscard]] DosError WalkTree(std::string_view dosDir, std::string_view mask,
                                TreeWalkResult& result);

} // namespace dos
