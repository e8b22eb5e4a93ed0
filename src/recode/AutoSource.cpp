#include "recode/AutoSource.h"

#include "dos/Cp866.h"
#include "recode/CodeTables.h"
#include "recode/DetectCode.h"
#include "recode/LoadedDetectCodes.h"

SourceDetector BuiltInDetector() {
    return [codes = LoadedDetectCodes()](std::span<const std::uint8_t> sample) {
        const DetectResult r = DetectCode(sample, codes);
        SourceGuess guess;
        switch (r.Verdict) {
        case DetectVerdict::Ascii: guess.Answer = SourceGuess::Verdict::Ascii; break;
        case DetectVerdict::NoCyrillic: guess.Answer = SourceGuess::Verdict::NoCyrillic; break;
        case DetectVerdict::Unreadable:
            guess.Answer = SourceGuess::Verdict::Unclear;
            guess.Note = "no code can have given it";
            break;
        case DetectVerdict::TooClose:
            guess.Answer = SourceGuess::Verdict::Unclear;
            if (r.Answers.size() >= 2 && !r.Answers[0].Codes.empty() && !r.Answers[1].Codes.empty())
                guess.Note = CodeName(r.Answers[0].Codes.front()) + " or " +
                             CodeName(r.Answers[1].Codes.front());
            break;
        case DetectVerdict::Clear:
            guess.Answer = SourceGuess::Verdict::Code;
            guess.Code = r.BestCode();
            guess.Alike = r.Answers.front().Codes;
            break;
        }
        return guess;
    };
}

bool IsAutoCode(const std::string& param) {
    return dos::UpperAscii(param) == "AUTO";
}
