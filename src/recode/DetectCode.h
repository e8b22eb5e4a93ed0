#pragma once
/// Which code a text is in: every candidate code decodes the first bytes of a file, and each
/// decoding scores by how much it looks like Russian, Ukrainian or Belarusian text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// Unicode characters of the bytes 128..255 of an 8-bit code; 0 marks a byte the code leaves
/// undefined.
using UpperHalfMap = std::array<char32_t, 128>;

struct CodeUpperHalf {
    std::uint8_t Code = 0;
    UpperHalfMap Upper{};
};

/// The codes a text may be in.
struct DetectCodeList {
    std::vector<CodeUpperHalf> EightBit;
    /// Code number of UTF-8; 0 when UTF-8 is no candidate.
    std::uint8_t Utf8 = 0;

    /// The map of an 8-bit code of the list; nullptr for any other code.
    [[nodiscard]] const UpperHalfMap* Find(std::uint8_t code) const;
};

/// Detection looks at no more than the first DetectSampleBytes of a text.
inline constexpr std::size_t DetectSampleBytes = 65536;
/// The best answer is clear when it scores at least this much (in nats) above the next.
inline constexpr double DetectClearMargin = 3.0;

enum class DetectVerdict {
    /// No byte above 127: any code reads the text alike.
    Ascii,
    Clear,
    /// The best two answers score too close to tell.
    TooClose,
    /// The best answer holds no Cyrillic letter.
    NoCyrillic,
    /// No code of the list can have given the text (only UTF-8, and the text breaks its form).
    Unreadable,
};

/// Codes that decode the text to the same characters, with the score of that decoding.
struct DetectAnswer {
    /// In the order of the code list, 8-bit codes before UTF-8.
    std::vector<std::uint8_t> Codes;
    /// Log likelihood in nats under the language it fits best; higher is better.
    double Score = 0;
    /// Index into DetectLanguageNames.
    int Language = 0;
    std::size_t CyrillicLetters = 0;
};

struct DetectResult {
    DetectVerdict Verdict = DetectVerdict::Ascii;
    /// Best first; for ASCII text, one answer that holds every code.
    std::vector<DetectAnswer> Answers;
    /// Nats between the best two answers; 0 with fewer than two.
    double Margin = 0;

    /// The first code of the best answer; 0 when there is none.
    [[nodiscard]] std::uint8_t BestCode() const;
    /// The code is known, and the text holds Cyrillic letters to recode.
    [[nodiscard]] bool Clear() const { return Verdict == DetectVerdict::Clear; }
};

/// Scores every code of the list on the first DetectSampleBytes of the text.
[[nodiscard]] DetectResult DetectCode(std::span<const std::uint8_t> text,
                                      const DetectCodeList& codes);
