/*
 * Finds the code of a text by scoring how each candidate decodes a sample. Codes that read the
 * sample's high bytes alike share one answer, and UTF-8, when listed, adds its own. The answers
 * are then sorted, and the verdict follows from the best score, its lead over the next, its
 * Cyrillic letters and whether the bytes are valid UTF-8.
 */
#include "recode/DetectCode.h"

#include "recode/ByteCounts.h"
#include "recode/TextModel.h"
#include "recode/Utf8Scan.h"

#include <algorithm>

const UpperHalfMap* DetectCodeList::Find(std::uint8_t code) const {
    for (const CodeUpperHalf& c : EightBit) {
        if (c.Code == code) return &c.Upper;
    }
    return nullptr;
}

std::uint8_t DetectResult::BestCode() const {
    return Answers.empty() || Answers.front().Codes.empty() ? 0 : Answers.front().Codes.front();
}

namespace {

DetectAnswer AnswerOf(std::uint8_t code, const detect::TextScore& score) {
    DetectAnswer answer;
    answer.Codes.push_back(code);
    answer.Score = static_cast<double>(score.Scores.Best()) / DetectScale;
    answer.Language = score.Scores.BestLanguage();
    answer.CyrillicLetters = score.CyrillicLetters;
    return answer;
}

} // namespace

DetectResult DetectCode(std::span<const std::uint8_t> text, const DetectCodeList& codes) {
    // A longer text is judged by its start alone: when its first byte above 127 comes after the
    // sample, the verdict is Ascii.
    text = text.first(std::min(text.size(), DetectSampleBytes));
    const detect::ByteCounts counts(text, detect::ByteCounts::PairCounts::Skipped);
    DetectResult result;
    if (counts.HighBytes().empty()) {
        DetectAnswer any;
        for (const CodeUpperHalf& c : codes.EightBit)
            any.Codes.push_back(c.Code);
        if (codes.Utf8 != 0) any.Codes.push_back(codes.Utf8);
        result.Answers.push_back(any);
        return result;
    }

    // Codes that agree on every byte the text holds decode it alike: they are one answer. The
    // first code of each answer stands for it.
    std::vector<const UpperHalfMap*> decodings;
    const std::vector<std::uint8_t>& high = counts.HighBytes();
    for (const CodeUpperHalf& c : codes.EightBit) {
        // Only bytes present in the text count: if its one high byte is 200, two maps that agree
        // at index 72 are alike, even if they differ elsewhere.
        const auto alike = [&](const UpperHalfMap* other) {
            return std::all_of(high.begin(), high.end(), [&](std::uint8_t b) {
                return (*other)[b - 128u] == c.Upper[b - 128u];
            });
        };
        const auto same = std::find_if(decodings.begin(), decodings.end(), alike);
        if (same != decodings.end()) {
            // decodings and Answers grow in step up to here, so an index into one fits the other;
            // the sort below ends that.
            result.Answers[static_cast<std::size_t>(same - decodings.begin())].Codes.push_back(
                c.Code);
            continue;
        }
        decodings.push_back(&c.Upper);
        result.Answers.push_back(
            AnswerOf(c.Code, detect::ScoreBytes(counts, detect::ClassesOf(c.Upper))));
    }
    // The text holds a byte above 127: it is UTF-8 when no byte breaks the form.
    bool utf8 = false;
    if (codes.Utf8 != 0) {
        const detect::TextScore score = detect::ScoreUtf8(text);
        utf8 = score.InvalidUtf8 == 0;
        result.Answers.push_back(AnswerOf(codes.Utf8, score));
    } else {
        utf8 = detect::IsUtf8Text(text, detect::CutEnd::Allowed);
    }

    // A stable sort keeps equal scores in list order, 8-bit codes before UTF-8.
    std::stable_sort(
        result.Answers.begin(), result.Answers.end(),
        [](const DetectAnswer& a, const DetectAnswer& b) { return a.Score > b.Score; });
    if (result.Answers.size() > 1)
        result.Margin = result.Answers[0].Score - result.Answers[1].Score;
    if (result.Answers.empty() || (result.Answers.front().Codes.front() == codes.Utf8 && !utf8)) {
        result.Verdict = DetectVerdict::Unreadable;
        return result;
    }
    const DetectAnswer& best = result.Answers.front();
    // Valid UTF-8 is known by its form, whatever characters it holds.
    const bool bestIsUtf8 = utf8 && best.Codes.front() == codes.Utf8;
    // Scores of -100 and -102.5 leave a margin of 2.5, below 3.0, and so are too close. A lone
    // answer has no rival and skips that test.
    if (best.CyrillicLetters == 0 && !bestIsUtf8)
        result.Verdict = DetectVerdict::NoCyrillic;
    else if (result.Answers.size() > 1 && result.Margin < DetectClearMargin)
        result.Verdict = DetectVerdict::TooClose;
    else
        result.Verdict = DetectVerdict::Clear;
    return result;
}
