#pragma once
/// Recoding one file from a source code to a target code, in place when both names name one
/// file. The recoded file takes the target's place only once it is whole: whatever fails, the
/// target (the file itself, in place) keeps its old content and no partial copy stays.

#include "dos/SafeReplace.h"
#include "recode/TCodeConverter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// Results of RecodeFile and RecodePass.
inline constexpr std::uint8_t rfDone = 0;
/// At least one block was written short, or the recoded file could not be flushed to the disk;
/// the target is left as it was (a new target is not created).
inline constexpr std::uint8_t rfShortWrite = 1;
/// Source code and target code are equal; nothing was done.
inline constexpr std::uint8_t rfSameCode = 2;
/// A code is 0 or above CodeCount; nothing was done.
inline constexpr std::uint8_t rfUnknownCode = 3;
/// The source could not be opened; nothing was touched.
inline constexpr std::uint8_t rfSourceOpen = 4;
/// The target (or the temporary file beside a file recoded in place) could not be created.
inline constexpr std::uint8_t rfTargetCreate = 5;
/// The temporary file of a two-pass recoding could not be created in the TMP directory.
inline constexpr std::uint8_t rfTempCreate = 6;
/// The recoded file could not take the target's place; the target is kept as it was.
inline constexpr std::uint8_t rfReplace = 7;
/// Reading the source or the code table failed; the target is left as it was.
inline constexpr std::uint8_t rfReadError = 8;
/// The source changed (was written, replaced, grown or cut by another program) while it was
/// recoded; the target is left as it was.
inline constexpr std::uint8_t rfSourceChanged = 9;
/// The recoding would have lost characters and the loss check said no: the target keeps its old
/// content and nothing new stays.
inline constexpr std::uint8_t rfDeclined = 10;

/// Asked with the number of characters lost once the whole file is converted, before the result
/// takes the target's place; false keeps the target as it was.
using LossCheck = std::function<bool(std::uint64_t lost)>;

/// The block that every pass reads; the output buffer beside it has room for what a conversion
/// makes of it.
inline constexpr std::size_t RecodeBlockSize = 65536;

[[nodiscard]] std::uint8_t RecodeFile(std::string_view source, std::string_view target,
                                      std::uint8_t sourceCode, std::uint8_t targetCode);
/// RecodeFile writing the target's line ends as `ends` asks; `lost` is the number of
/// characters that have no counterpart in the target (and of invalid UTF-8 sequences).
[[nodiscard]] std::uint8_t RecodeFile(std::string_view source, std::string_view target,
                                      std::uint8_t sourceCode, std::uint8_t targetCode,
                                      LineEnds ends, std::uint64_t& lost);
/// The same, asking `check` before a lossy result replaces anything.
[[nodiscard]] std::uint8_t RecodeFile(std::string_view source, std::string_view target,
                                      std::uint8_t sourceCode, std::uint8_t targetCode,
                                      LineEnds ends, std::uint64_t& lost, const LossCheck& check);
/// One pass with a table record as the first stage and no second stage.
[[nodiscard]] std::uint8_t RecodePass(std::string_view source, std::string_view target, int record);
/// Why the last RecodeFile or RecodePass failed, in a sentence that names the file; empty after
/// one that did its work.
[[nodiscard]] const std::string& RecodeFailureText();

/// The result a failed safe replace of the target gives.
[[nodiscard]] std::uint8_t ResultOfReplaceFailure(dos::ReplaceFailure failure);
