#include "recode/TextModel.h"

#include "recode/Utf8Scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace detect {

CharClass ClassOf(char32_t c) {
    if (c >= DetectClassifiedBelow) return {DetectOtherToken, false};
    const DetectTokenRange* end = DetectTokenRanges + DetectTokenRangeCount;
    const DetectTokenRange* range =
        std::upper_bound(DetectTokenRanges, end, c,
                         [](char32_t x, const DetectTokenRange& r) { return x < r.First; });
    // The ranges cover every code point below DetectClassifiedBelow, from 0 on.
    --range;
    const auto token = static_cast<std::uint8_t>(range->Token + range->Step * (c - range->First));
    return {token, range->Upper};
}

int LanguageScores::BestLanguage() const {
    return static_cast<int>(std::max_element(Value.begin(), Value.end()) - Value.begin());
}

namespace {

constexpr std::size_t Words = DetectWordTokenCount;
constexpr std::int64_t InvalidUtf8Log = -100 * DetectScale;

int CaseContext(CharClass c) {
    const bool letter = IsCyrillicToken(c.Token) || c.Token == DetectLatinToken ||
                        c.Token == DetectOtherLetterToken;
    return letter ? (c.Upper ? 2 : 1) : 0;
}

std::int64_t CaseLog(CharClass previous, CharClass current) {
    return IsCyrillicToken(current.Token) ? DetectCaseLog[CaseContext(previous)][current.Upper] : 0;
}

std::int64_t CaseLog(CharClass before, CharClass previous, CharClass current) {
    return IsCyrillicToken(current.Token)
               ? DetectCaseAfterTwoLog[CaseContext(before)][CaseContext(previous)][current.Upper]
               : 0;
}

// Log probability of every word token after every two, by language: the counted triples
// smoothed towards the pair probabilities. Built once, from the shipped counts.
const std::vector<std::int16_t>& TripleLogs() {
    static const std::vector<std::int16_t> logs = [] {
        std::vector<std::uint32_t> counts(DetectLanguageCount * Words * Words * Words, 0);
        for (const DetectTripleCount& t : DetectTriples)
            counts[t.Key] = t.Count;
        std::array<std::uint8_t, Words> tokenOf{};
        for (int t = 0; t < DetectTokenCount; ++t) {
            if (DetectWordIndex[t] != DetectNoWordIndex)
                tokenOf[DetectWordIndex[t]] = static_cast<std::uint8_t>(t);
        }
        std::vector<std::int16_t> result(counts.size());
        for (std::size_t l = 0; l < DetectLanguageCount; ++l) {
            for (std::size_t a = 0; a < Words; ++a) {
                for (std::size_t b = 0; b < Words; ++b) {
                    const double context = DetectContextCount[l][a * Words + b];
                    for (std::size_t c = 0; c < Words; ++c) {
                        const int rarity = DetectRarityLog[l][tokenOf[c]];
                        const double pair =
                            std::exp((DetectPairLog[l][tokenOf[b]][tokenOf[c]] - rarity) /
                                     static_cast<double>(DetectScale));
                        const std::size_t key = ((l * Words + a) * Words + b) * Words + c;
                        const double p = (counts[key] + DetectTripleWeight * pair) /
                                         (context + DetectTripleWeight);
                        const double log = std::log(p) * DetectScale + rarity;
                        result[key] =
                            static_cast<std::int16_t>(std::lround(std::max(log, -30000.0)));
                    }
                }
            }
        }
        return result;
    }();
    return logs;
}

} // namespace

void AddPair(LanguageScores& scores, CharClass previous, CharClass current, std::int64_t times) {
    const std::int64_t caseLog = CaseLog(previous, current);
    for (std::size_t l = 0; l < DetectLanguageCount; ++l) {
        const std::int64_t pair = DetectPairLog[l][previous.Token][current.Token];
        scores.Value[l] += (pair + caseLog) * times;
    }
}

void AddTriple(LanguageScores& scores, CharClass before, CharClass previous, CharClass current,
               std::int64_t times) {
    const std::size_t a = DetectWordIndex[before.Token];
    const std::size_t b = DetectWordIndex[previous.Token];
    const std::size_t c = DetectWordIndex[current.Token];
    const std::int64_t caseLog = CaseLog(before, previous, current);
    if (a == DetectNoWordIndex || b == DetectNoWordIndex || c == DetectNoWordIndex) {
        for (std::size_t l = 0; l < DetectLanguageCount; ++l) {
            const std::int64_t pair = DetectPairLog[l][previous.Token][current.Token];
            scores.Value[l] += (pair + caseLog) * times;
        }
        return;
    }
    const std::int16_t* logs = TripleLogs().data() + (a * Words + b) * Words + c;
    for (std::size_t l = 0; l < DetectLanguageCount; ++l)
        scores.Value[l] += (logs[l * Words * Words * Words] + caseLog) * times;
}

void TextScorer::Add(CharClass current) {
    AddTriple(Scores_, Before_, Previous_, current);
    if (IsCyrillicToken(current.Token)) ++Cyrillic_;
    Before_ = Previous_;
    Previous_ = current;
}

ByteClasses ClassesOf(const std::array<char32_t, 128>& upper) {
    ByteClasses classes;
    for (int b = 0; b < 128; ++b)
        classes[static_cast<std::size_t>(b)] = ClassOf(static_cast<char32_t>(b));
    for (std::size_t b = 128; b < 256; ++b) {
        const char32_t c = upper[b - 128];
        classes[b] = c != 0 ? ClassOf(c) : CharClass{DetectUndefinedToken, false};
    }
    return classes;
}

TextScore ScoreBytes(const ByteCounts& counts, const ByteClasses& classes) {
    TextScore score;
    for (const ByteCounts::Triple& t : counts.Triples())
        AddTriple(score.Scores, classes[t.First], classes[t.Second], classes[t.Third], t.Count);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (IsCyrillicToken(classes[byte].Token)) score.CyrillicLetters += counts.ByteCount(byte);
    }
    return score;
}

LanguageScores ScorePairs(const ByteCounts& counts, const ByteClasses& classes) {
    LanguageScores scores;
    for (const ByteCounts::Pair& p : counts.Pairs())
        AddPair(scores, classes[p.First], classes[p.Second], p.Count);
    return scores;
}

TextScore ScoreUtf8(std::span<const std::uint8_t> text) {
    TextScorer scorer;
    std::int64_t invalid = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = ReadUtf8(text, at);
        if (c.Valid) {
            scorer.Add(c.Char);
        } else if (!c.Cut) {
            scorer.Add(CharClass{DetectUndefinedToken, false});
            ++invalid;
        }
        at += c.Length;
    }
    TextScore score{scorer.Scores(), scorer.CyrillicLetters()};
    // A text that breaks the form of UTF-8 is not in UTF-8, however its characters look.
    for (std::int64_t& value : score.Scores.Value)
        value += invalid * InvalidUtf8Log;
    return score;
}

} // namespace detect
