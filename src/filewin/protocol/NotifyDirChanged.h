#pragma once
/// The change notice that the file commands send after they changed a directory's files.

#include <string>

/// Tells every file window showing the directory (C: for a root, no final backslash) to read
/// it again. The info of the cmDirChanged broadcast is a std::string*.
void NotifyDirChanged(const std::string& dir);
