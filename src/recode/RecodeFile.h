#pragma once
/// Recoding one file from a source code to a target code, in place when both names name one
/// file.

#include "recode/TCodeConverter.h"

#include <cstdint>
#include <string_view>

/// Results of RecodeFile and RecodePass.
inline constexpr std::uint8_t rfDone = 0;
/// At least one block was written short; the target is left as written, a file recoded in place
/// keeps its old content. A short write to the temporary file of two passes stops the recoding
/// and leaves the target as it was (a new target is not created).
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
/// The recoded file could not take the place of the source (or of the target of two passes);
/// the old file is kept, or, when only the final rename failed, the recoded data stays under the
/// temporary name beside it.
inline constexpr std::uint8_t rfReplace = 7;
/// Reading the source or the code table failed; the partial output is removed, and the target
/// of two passes is left as it was.
inline constexpr std::uint8_t rfReadError = 8;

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
/// One pass with a table record as the first stage and no second stage.
[[nodiscard]] std::uint8_t RecodePass(std::string_view source, std::string_view target, int record);
