/*
 * Carries out the detection and repair work of the batch mode and reports through return values,
 * so the callers decide the exit code. DetectBatchSource turns a file into either a source code or
 * a reason with a result number. RunRepairBatch reads a sample, looks for a chain of conversions
 * in it, and applies that chain to the whole file under an undo recording. It prints its own
 * findings but leaves the result line and the wait for ENTER to RunBatchCommand.
 */
#include "startup/BatchDetect.h"

#include "recode/CodeTables.h"
#include "recode/FileDetection.h"
#include "recode/FindRepair.h"
#include "recode/LoadedDetectCodes.h"
#include "recode/RecodeFile.h"
#include "recode/RepairFile.h"
#include "recode/undo/UndoRecorder.h"
#include "startup/services/CommandLine.h"

#include <ostream>

namespace {

constexpr int BatchPathWidth = 19;

// Passed to DescribeRepair as a function, so that the description of a chain shows names instead
// of numbers.
std::string CodeNamed(std::uint8_t code) {
    return CodeName(code);
}

} // namespace

bool IsAutoCode(const std::string& param) {
    return UpperCase(param) == "AUTO";
}

BatchAutoSource DetectBatchSource(const std::string& source, std::uint8_t target) {
    BatchAutoSource found;
    const FileDetection detection = DetectFile(source);
    if (detection.Error != dos::deOk) {
        found.Result = rfSourceOpen;
        found.Reason =
            "Cannot open " + source + " (DOS error " + std::to_string(detection.Error) + ").";
        return found;
    }
    found.Code = AutoSourceCode(detection.Result, target);
    // Code 0 means no choice could be made. When a code is found, Result stays 0, and the caller
    // tests exactly that.
    if (found.Code == 0) {
        found.Result = BatchCodeUnclear;
        found.Reason = "Not recoded: " + DetectVerdictText(detection.Result) + ".";
    }
    return found;
}

std::uint8_t RunRepairBatch(std::ostream& out, const std::string& source,
                            const std::string& target) {
    out << "Repair\n"
        << "from " << ShortenPath(source, BatchPathWidth) << "\n"
        << "to   " << ShortenPath(target, BatchPathWidth) << "\n";
    out.flush();
    std::vector<std::uint8_t> sample;
    if (const dos::DosError e = ReadDetectSample(source, sample); e != dos::deOk) {
        out << "Cannot open " << source << " (DOS error " << e << ").\n";
        return rfSourceOpen;
    }
    const DetectCodeList codes = LoadedDetectCodes();
    const std::optional<RepairFinding> repair = FindRepair(sample, codes);
    if (!repair) {
        out << "No chain of wrong conversions reads clearly better than the text as it is.\n";
        return BatchNoRepair;
    }
    out << "Undoing: " << DescribeRepair(repair->Chain, CodeNamed) << "\n"
        << "The repaired text is in " << CodeName(repair->Chain.OriginalCode) << "\n";
    // The recorder is created only once a repair is known, so the two early returns above record
    // no operation.
    UndoRecorder undo("Repair", target);
    undo.SetCodes(DescribeRepair(repair->Chain, CodeNamed), CodeName(repair->Chain.OriginalCode));
    const std::uint8_t result = RepairFile(source, target, repair->Chain, codes);
    // The operation is ended before Problems is read, so anything that ending it reports is
    // printed too.
    undo.End();
    for (const std::string& problem : undo.Problems())
        out << problem << "\n";
    if (!RepairFailureText().empty()) out << RepairFailureText() << "\n";
    return result;
}

void PrintDetectUsage(std::ostream& out) {
    out << "       RUX302 /T <source> <target> AUTO <target code>\n"
        << "AUTO detects the source code; a file whose code is not\n"
        << "clear is not recoded (exit code 17).\n"
        << "       RUX302 /R <source> <target>\n"
        << "repairs text that wrong conversions damaged and prints\n"
        << "the conversions it undid (exit code 18: none found).\n";
}
