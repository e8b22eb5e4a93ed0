#pragma once
/// Renaming the current file of a file list.

#include <string>

class TFileEntry;

/// cmRename: asks for the new name in the rename dialog, which renames the file itself; after
/// a rename the entry carries the new name and the windows that show the directory re-read it.
void RenameFile(const std::string& dir, TFileEntry& entry);
