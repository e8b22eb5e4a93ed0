#pragma once
/// The batch mode's detection and repair: AUTO as the source code of "/T", and "/R".

#include <cstdint>
#include <iosfwd>
#include <string>

/// The source code of the file is not clear (the best two codes score too close, or no code
/// reads Cyrillic letters in it); nothing was recoded.
inline constexpr std::uint8_t BatchCodeUnclear = 17;
/// "/R" found no repair; nothing was written.
inline constexpr std::uint8_t BatchNoRepair = 18;

/// "AUTO", letters of either case.
[[nodiscard]] bool IsAutoCode(const std::string& param);

/// What AUTO found in a file.
struct BatchAutoSource {
    /// The code to recode from; 0 when there is none.
    std::uint8_t Code = 0;
    /// Why there is none: a sentence to print above the result line.
    std::string Reason;
    /// The batch result when there is none: BatchCodeUnclear, or rfSourceOpen.
    std::uint8_t Result = 0;
};

/// Detects the source code of a file that is to be recoded to `target`.
[[nodiscard]] BatchAutoSource DetectBatchSource(const std::string& source, std::uint8_t target);

/// "/R <source> <target>": prints the header, the chain undone and the result line; answers the
/// result (rfDone, BatchNoRepair or a RepairFile failure).
[[nodiscard]] std::uint8_t RunRepairBatch(std::ostream& out, const std::string& source,
                                          const std::string& target);

/// The usage lines of AUTO and "/R".
void PrintDetectUsage(std::ostream& out);
