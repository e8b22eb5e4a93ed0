#pragma once
/// Deleting the current file or the tagged files of a file list, with the confirmation and
/// choice dialogs of the resources, one error box per failure, and the change notice to the
/// windows that show the directory.

#include "dos/FileId.h"

#include <cstdint>
#include <string>

class TFileCollection;

/// While true, DeleteOneFile asks before each file; a tagged deletion asks once for all.
extern bool ConfirmEach;

/// cmDelete: the focused entry, or the tagged ones when the user chooses them in
/// "DeleteWhich". Sends cmDirChanged for the directory when a file went away.
void DeleteFiles(const std::string& dir, TFileCollection& files, int focused);
/// 0 when the file was deleted, -1 when the user declined (or the question could not be
/// shown), otherwise the DOS error code that stopped it, after its error box. With a known
/// identity, a path that now names another entry (or none) is error 2.
[[nodiscard]] std::int16_t DeleteOneFile(const std::string& path, const dos::FileId& id = {});
/// Deletes every tagged entry's file without asking, showing each path in the status box;
/// true when at least one file was deleted (and its entry removed), or when an entry no longer
/// named its file: the directory is to be read again.
bool DeleteTagged(const std::string& dir, TFileCollection& files);
/// Removes the entries that bear the deleted mark, untagging each tagged one first with a
/// cmTagChanged to the desktop; returns how many were removed.
int PurgeDeleted(TFileCollection& files);
