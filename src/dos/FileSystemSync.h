#pragma once
/// Flushing a whole file system at once: many files written together reach the disk with one
/// wait instead of one for each.

#include "dos/Dos.h"

#include <string_view>

namespace dos {

/// Writes everything the host holds for the file system of a DOS directory (data, entries,
/// journal) to the disk, and waits for it.
[[nodiscard]] DosError SyncFileSystemOf(std::string_view dosDir);

} // namespace dos
