/*
 * Reads the start of a file, has its code detected among the loaded tables, and turns the result
 * into a source code for Auto or a phrase for messages. DetectFile joins reading and detection;
 * the last two functions work on a finished result and touch no file.
 */
#include "recode/FileDetection.h"

#include "recode/CodeTables.h"
#include "recode/LoadedDetectCodes.h"

#include <algorithm>

dos::DosError ReadDetectSample(const std::string& path, std::vector<std::uint8_t>& sample) {
    // The buffer gets its full size first because Read writes straight into it.
    sample.assign(DetectSampleBytes, 0);
    dos::File file;
    if (const dos::DosError e = file.Open(path, dos::OpenMode::ReadOnly); e != dos::deOk) {
        sample.clear();
        return e;
    }
    std::size_t filled = 0;
    // One Read may give less than was asked for, so reading goes on until the sample is full or a
    // read gives 0 bytes. A 10-byte file ends with filled at 10.
    while (filled < sample.size()) {
        std::size_t got = 0;
        if (const dos::DosError e = file.Read(sample.data() + filled, sample.size() - filled, got);
            e != dos::deOk) {
            sample.clear();
            static_cast<void>(file.Close());
            return e;
        }
        if (got == 0) break;
        filled += got;
    }
    // Drops the unused zeros, which would otherwise be taken as text.
    sample.resize(filled);
    static_cast<void>(file.Close());
    return dos::deOk;
}

FileDetection DetectFile(const std::string& path) {
    FileDetection detection;
    detection.Error = ReadDetectSample(path, detection.Sample);
    if (detection.Error == dos::deOk)
        detection.Result = DetectCode(detection.Sample, LoadedDetectCodes());
    else
        detection.Result.Verdict = DetectVerdict::Unreadable;
    return detection;
}

std::uint8_t AutoSourceCode(const DetectResult& result, std::uint8_t target) {
    if (!result.Clear()) return 0;
    const std::vector<std::uint8_t>& best = result.Answers.front().Codes;
    // With best codes 3 and 5, target 5 gives 5, while target 7 gives 3.
    if (std::find(best.begin(), best.end(), target) != best.end()) return target;
    return best.front();
}

std::string DetectVerdictText(const DetectResult& result) {
    switch (result.Verdict) {
    case DetectVerdict::Clear: return CodeName(result.BestCode());
    case DetectVerdict::Ascii: return "it holds no letter beyond ASCII";
    case DetectVerdict::NoCyrillic: return "no code reads Cyrillic letters in it";
    case DetectVerdict::Unreadable: return "no known code can have given it";
    case DetectVerdict::TooClose: break;
    }
    // DetectCode sets TooClose only with two answers or more; this wording covers a result that
    // lacks a second code to name.
    if (result.Answers.size() < 2 || result.Answers[1].Codes.empty())
        return "the best two codes score too close";
    return "the best two codes, " + CodeName(result.BestCode()) + " and " +
           CodeName(result.Answers[1].Codes.front()) + ", score too close";
}
