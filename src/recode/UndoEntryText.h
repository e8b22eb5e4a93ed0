#pragma once
/// How the history shows an operation, in the interface and on the command line.

#include "recode/undo/UndoHistory.h"

#include <string>

/// "2024-05-01 14:03", local time.
[[nodiscard]] std::string UndoTimeText(const UndoEntry& entry);
/// "KOI8-R>UTF-8" when every file went the same way, else "several codes".
[[nodiscard]] std::string UndoCodesText(const UndoEntry& entry);
/// "3 files", "undone", or "2/3 back" when undo restored only some.
[[nodiscard]] std::string UndoStateText(const UndoEntry& entry);
