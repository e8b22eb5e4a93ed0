#pragma once
/// Recoding and copying many files through the engine: the tagged files of a file list (or its
/// focused one) in place, into a typed destination, or into the directory they were dropped on.

#include "dos/FileId.h"

#include <string>
#include <vector>

class TFileCollection;
class TRecodeFeedback;

/// The queue limit of the engine each command creates.
inline constexpr int GroupQueueLimit = 20;

/// The files recoded in place from SourceCode to TargetCode through one engine: each recoded
/// copy is written beside its original, all of a batch are flushed to the disk together, then
/// each takes its original's place; with Auto, each file is detected on its own. Answers how many
/// files were not replaced. With the identities a list showed (in the order of the paths), a
/// path that no longer names its entry is "File not found." and keeps what it holds.
int RecodeFilesInPlace(const std::vector<std::string>& paths, TRecodeFeedback& feedback,
                       const std::vector<dos::FileId>& listed = {});

/// cmRecodeGroup: the tagged files, or the focused one, recoded in place, with the progress
/// box.
void RecodeGroup(const std::string& dir, TFileCollection& files, int focused);
/// cmCopyDecode: the tagged files, or the focused one, copied with recoding into the directory
/// typed in the "CopyDialog", each under its own host name.
void CopyDecode(const std::string& dir, TFileCollection& files, int focused);
/// Files dragged from a list in sourceDir and dropped on a view of destDir: every entry of the
/// collection is copied with recoding.
void DropCopyDecode(const std::string& destDir, const std::string& sourceDir,
                    TFileCollection& files);

/// The destination typed in the copy dialog as a full path ending in a backslash or a colon.
[[nodiscard]] std::string CopyDestination(const std::string& typed);
