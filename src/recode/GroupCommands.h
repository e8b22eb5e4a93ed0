#pragma once
/// Recoding and copying many files through the engine: the tagged files of a file list (or its
/// focused one) in place, into a typed destination, or into the directory they were dropped on.

#include <string>

class TFileCollection;

/// The queue limit of the engine each command creates.
inline constexpr int GroupQueueLimit = 20;
/// The subdirectory of the list's directory that holds the recoded copies meanwhile.
inline constexpr const char* GroupWorkDirName = "RUXTMP.302";

/// cmRecodeGroup: the tagged files, or the focused one, recoded in place.
void RecodeGroup(const std::string& dir, TFileCollection& files, int focused);
/// cmCopyDecode: the tagged files, or the focused one, copied with recoding into the directory
/// typed in the "CopyDialog".
void CopyDecode(const std::string& dir, TFileCollection& files, int focused);
/// Files dragged from a list in sourceDir and dropped on a view of destDir: every entry of the
/// collection is copied with recoding.
void DropCopyDecode(const std::string& destDir, const std::string& sourceDir,
                    TFileCollection& files);

/// The destination typed in the copy dialog as a full path ending in a backslash or a colon.
[[nodiscard]] std::string CopyDestination(const std::string& typed);
