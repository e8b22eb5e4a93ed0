#pragma once
/// The source code AUTO: each file's code found from its first bytes. The detector is one
/// function, so that the commands that take AUTO do not depend on how it decides.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

/// What a detector says of a text.
struct SourceGuess {
    enum class Verdict {
        /// The code is clear.
        Code,
        /// No byte above 127: every code reads it alike.
        Ascii,
        /// Two codes fit about equally well.
        Unclear,
        /// No Cyrillic text in any code.
        NoCyrillic,
    };
    Verdict Answer = Verdict::Unclear;
    std::uint8_t Code = 0;
    /// Every code that reads the text as Code does (Code among them).
    std::vector<std::uint8_t> Alike;
    /// What the user is told of an unclear answer ("the best two codes, KOI8-R and ... score
    /// too close").
    std::string Note;
};

/// Looks at no more than the first AutoSampleBytes of a file.
inline constexpr std::size_t AutoSampleBytes = 65536;

using SourceDetector = std::function<SourceGuess(std::span<const std::uint8_t> sample)>;

/// The detector of this build, over the codes of the loaded tables that have a Unicode map and
/// UTF-8; empty when there is none, and AUTO is then refused.
[[nodiscard]] SourceDetector BuiltInDetector();
