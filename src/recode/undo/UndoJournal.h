#pragma once
/// The undo store's journal: a header, then one record after another, each with its length and
/// a digest of its bytes. Records are only ever appended; a crash can cut the last one short,
/// and a journal is read up to its last whole record.

#include "recode/undo/UndoHistory.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The first bytes of every journal.
inline constexpr std::string_view UndoJournalHeader = "RUX undo journal 1\n";

/// Reads a journal's records into the history. Answers how many bytes at the start of the
/// journal are whole records (the header counts): what follows is damaged or cut, and writing
/// goes on from there. 0 when the header is wrong: nothing of it can be trusted.
[[nodiscard]] std::size_t ReadUndoJournal(std::string_view bytes, UndoHistory& history);
/// Records that follow the part of a journal already read into the history (no header): they
/// are applied to it. Answers the bytes of the whole records among them.
[[nodiscard]] std::size_t ReadUndoRecords(std::string_view bytes, UndoHistory& history);

/// One record each, ready to be appended.
[[nodiscard]] std::string OperationRecord(const UndoEntry& entry);
[[nodiscard]] std::string FileRecord(std::uint64_t operation, const UndoFile& file);
[[nodiscard]] std::string WithdrawnRecord(std::uint64_t operation, std::uint32_t index);
[[nodiscard]] std::string NewContentRecord(std::uint64_t operation, std::uint32_t index,
                                           std::int64_t size, std::uint64_t digest);
[[nodiscard]] std::string RestoredRecord(std::uint64_t operation, std::uint32_t index);
[[nodiscard]] std::string UndoneRecord(std::uint64_t operation);

/// A whole journal (header and records) that reads back as the history.
[[nodiscard]] std::string WholeUndoJournal(const UndoHistory& history);
