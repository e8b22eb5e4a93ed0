#pragma once
/// Undo in the interface: "Undo recoding" (the last operation), "Recoding history" (any of
/// them), the limits of the undo store, and what a recoding tells when it could not keep a
/// file's old content.

#include <cstdint>
#include <string>

class UndoRecorder;
struct UndoResult;

/// cmUndoRecoding: undoes the newest operation not undone yet.
void UndoLastRecoding();
/// Undoes an operation (0: the newest not undone yet), asking before it restores a file that
/// changed since, logs it, has the windows read their directories again and shows the result.
void UndoAndReport(std::uint64_t id);
/// cmRecodingHistory: lists the operations newest first; any of them can be undone.
void ShowRecodingHistory();
/// cmUndoSettings: the most the store may hold (MiB) and the number of operations it keeps.
void EditUndoSettings();

/// After a recoding: an error box when some file's old content could not be kept.
void ShowUndoProblems(const UndoRecorder& recorder);

/// The log entry of one restored (or not restored) file, each line as WriteLogLine takes it.
void LogUndoResult(const UndoResult& result);
/// Tells the windows that show the directories of the files tried to read them again, and
/// shows what undo did.
void ReportUndoResult(const UndoResult& result);
