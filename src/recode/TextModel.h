#pragma once
/// How much a text looks like Russian, Ukrainian or Belarusian: each character becomes a token
/// of DetectStats, and a text scores the log probability of each token after the two before
/// it (after the one before it, outside words) and of each letter's case after the two
/// characters before it.

#include "recode/ByteCounts.h"
#include "recode/DetectStats.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace detect {

struct CharClass {
    std::uint8_t Token = DetectSpaceToken;
    bool Upper = false;
};

[[nodiscard]] CharClass ClassOf(char32_t c);

[[nodiscard]] inline bool IsCyrillicToken(std::uint8_t token) {
    return token >= DetectFirstCyrillic && token <= DetectLastCyrillic;
}

/// Log likelihood of a text in each language, in units of 1/DetectScale nat.
struct LanguageScores {
    std::array<std::int64_t, DetectLanguageCount> Value{};

    [[nodiscard]] int BestLanguage() const;
    [[nodiscard]] std::int64_t Best() const {
        return Value[static_cast<std::size_t>(BestLanguage())];
    }
};

/// The scores of a character after one character (pairs) or after two (triples), all
/// languages at once, times the number of times it occurs.
void AddPair(LanguageScores& scores, CharClass previous, CharClass current, std::int64_t times = 1);
void AddTriple(LanguageScores& scores, CharClass before, CharClass previous, CharClass current,
               std::int64_t times = 1);

/// The score of a text fed character by character; spaces stand before the first.
class TextScorer {
public:
    void Add(char32_t c) { Add(ClassOf(c)); }
    void Add(CharClass current);
    [[nodiscard]] const LanguageScores& Scores() const { return Scores_; }
    [[nodiscard]] std::size_t CyrillicLetters() const { return Cyrillic_; }

private:
    LanguageScores Scores_;
    CharClass Before_;
    CharClass Previous_;
    std::size_t Cyrillic_ = 0;
};

/// The class of every byte value under an 8-bit code: below 128 ASCII, above it the map's
/// character, DetectUndefinedToken where the map has none.
using ByteClasses = std::array<CharClass, 256>;
[[nodiscard]] ByteClasses ClassesOf(const std::array<char32_t, 128>& upper);

struct TextScore {
    LanguageScores Scores;
    std::size_t CyrillicLetters = 0;
    /// Bytes that break the form of UTF-8 (ScoreUtf8 only; a sequence cut by the end of the
    /// text is none).
    std::size_t InvalidUtf8 = 0;
};

/// The score of the counted text read through the classes.
[[nodiscard]] TextScore ScoreBytes(const ByteCounts& counts, const ByteClasses& classes);
/// The same from the pairs alone: coarser, and quicker where many readings are compared.
[[nodiscard]] LanguageScores ScorePairs(const ByteCounts& counts, const ByteClasses& classes);
/// The score of a text read as UTF-8; an invalid byte counts as an undefined one and costs
/// far more than any character, and a sequence cut by the end of the text is left out.
[[nodiscard]] TextScore ScoreUtf8(std::span<const std::uint8_t> text);

} // namespace detect
