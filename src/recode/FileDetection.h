#pragma once
/// Detecting the code of a file on disk, and what Auto makes of the answer.

#include "dos/Dos.h"
#include "recode/DetectCode.h"

#include <cstdint>
#include <string>
#include <vector>

/// Reads the first DetectSampleBytes of a file (all of a shorter one).
[[nodiscard]] dos::DosError ReadDetectSample(const std::string& path,
                                             std::vector<std::uint8_t>& sample);

struct FileDetection {
    /// deOk, or why the file could not be read; Result is then empty.
    dos::DosError Error = dos::deOk;
    std::vector<std::uint8_t> Sample;
    DetectResult Result;
};

/// Reads the sample and detects its code among the codes of the loaded tables.
[[nodiscard]] FileDetection DetectFile(const std::string& path);

/// The source code Auto takes for a file that is to be recoded to `target`: the target itself
/// when it reads the text as the best answer does (there is nothing to recode), else the first
/// code of the best answer; 0 when the detection is not clear.
[[nodiscard]] std::uint8_t AutoSourceCode(const DetectResult& result, std::uint8_t target);

/// Why a detection is not clear, such as "the best two codes, KOI8-R and Windows-1251, score
/// too close"; for a clear one, the name of the code found.
[[nodiscard]] std::string DetectVerdictText(const DetectResult& result);
