/*
 * Streams a file through a RepairUndo, block by block, into a SafeReplace that is committed only
 * once the input has ended and the last bytes of the undo are written. A failure inside the loop
 * abandons the replacement before it returns. The reason goes into one string for the whole
 * program, cleared as RepairFile starts, so a later call overwrites it.
 */
#include "recode/RepairFile.h"

#include "dos/Dos.h"
#include "dos/SafeReplace.h"
#include "recode/RecodeFile.h"
#include "recode/RepairUndo.h"

#include <span>
#include <vector>

namespace {

std::string FailureText;

std::uint8_t Failed(std::uint8_t result, std::string text) {
    FailureText = std::move(text);
    return result;
}

std::uint8_t ResultOf(dos::ReplaceFailure failure) {
    switch (failure) {
    case dos::ReplaceFailure::None: return rfDone;
    case dos::ReplaceFailure::Write:
    case dos::ReplaceFailure::Flush: return rfShortWrite;
    case dos::ReplaceFailure::Changed: return rfSourceChanged;
    case dos::ReplaceFailure::Create:
    case dos::ReplaceFailure::Directory:
    case dos::ReplaceFailure::ReadOnly: return rfTargetCreate;
    case dos::ReplaceFailure::Taken:
    case dos::ReplaceFailure::Rename:
    case dos::ReplaceFailure::Rewrite: return rfReplace;
    }
    return rfReplace;
}

std::string ErrorNote(dos::DosError code) {
    return " (DOS error " + std::to_string(code) + ").";
}

bool WriteAll(dos::File& to, const std::string& bytes) {
    // A block can give no bytes, as when all of it is the start of a cut UTF-8 sequence; that
    // counts as written.
    if (bytes.empty()) return true;
    std::size_t written = 0;
    // A write that reports success but took fewer bytes is a failure too.
    return to.Write(bytes.data(), bytes.size(), written) == dos::deOk && written == bytes.size();
}

} // namespace

const std::string& RepairFailureText() {
    return FailureText;
}

std::uint8_t RepairFile(std::string_view source, std::string_view target, const RepairChain& chain,
                        const DetectCodeList& codes) {
    FailureText.clear();
    RepairUndo undo(chain, codes);
    if (!undo.Valid()) return Failed(rfUnknownCode, "The repair names a code without a map.");

    // Declared before replace, which is given its address, so that it is destroyed after it.
    dos::File input;
    if (const dos::DosError e = input.Open(source, dos::OpenMode::ReadOnly); e != dos::deOk)
        return Failed(rfSourceOpen, "Cannot open " + std::string(source) + ErrorNote(e));
    dos::SafeReplace replace;
    if (replace.Begin(target, &input, source) != dos::deOk)
        return Failed(ResultOf(replace.Failure()), replace.Message());

    // Nothing takes the target's place until the whole file was undone and written.
    const std::string kept = " " + std::string(target) + " was not replaced.";
    std::vector<std::uint8_t> block(RecodeBlockSize);
    std::string out;
    for (;;) {
        std::size_t got = 0;
        if (input.Read(block.data(), block.size(), got) != dos::deOk) {
            replace.Abandon();
            return Failed(rfReadError, "Error reading " + std::string(source) + ";" + kept);
        }
        out.clear();
        // A read of no bytes is the end of the file. Finish may still give bytes, so the loop is
        // left only after they are written below; an empty file comes here at once and gives an
        // empty result.
        const bool undone = got == 0
                                ? undo.Finish(out)
                                : undo.Feed(std::span<const std::uint8_t>(block.data(), got), out);
        if (!undone) {
            replace.Abandon();
            return Failed(rfNotRepairable, "Further on, " + std::string(source) +
                                               " was not damaged that way;" + kept);
        }
        if (!WriteAll(replace.Output(), out)) {
            replace.Abandon();
            return Failed(rfShortWrite, std::string(target) +
                                            " was not replaced: the repaired text could not be "
                                            "written whole (disk full?).");
        }
        if (got == 0) break;
    }
    if (replace.Commit() != dos::deOk)
        return Failed(ResultOf(replace.Failure()), replace.Message());
    // The source was only read and the target is in place by now, so a failed close does not
    // change the result.
    static_cast<void>(input.Close());
    return rfDone;
}
