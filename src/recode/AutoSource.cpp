/*
 * Wraps DetectCode in a function object and translates its verdicts into those of SourceGuess.
 */
#include "recode/AutoSource.h"

#include "recode/DetectCode.h"
#include "recode/FileDetection.h"
#include "recode/LoadedDetectCodes.h"

SourceDetector BuiltInDetector() {
    // The code list is fetched once, when the detector is made, and then used for every sample.
    return [codes = LoadedDetectCodes()](std::span<const std::uint8_t> sample) {
        const DetectResult r = DetectCode(sample, codes);
        SourceGuess guess;
        switch (r.Verdict) {
        case DetectVerdict::Ascii: guess.Answer = SourceGuess::Verdict::Ascii; break;
        case DetectVerdict::NoCyrillic: guess.Answer = SourceGuess::Verdict::NoCyrillic; break;
        case DetectVerdict::Unreadable:
        case DetectVerdict::TooClose:
            guess.Answer = SourceGuess::Verdict::Unclear;
            guess.Note = DetectVerdictText(r);
            break;
        case DetectVerdict::Clear:
            guess.Answer = SourceGuess::Verdict::Code;
            guess.Code = r.BestCode();
            // The first answer supplies the alike codes, so a Clear verdict must come with at
            // least one answer.
            guess.Alike = r.Answers.front().Codes;
            break;
        }
        return guess;
    };
}
