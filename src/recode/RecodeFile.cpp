#include "recode/RecodeFile.h"

#include "dos/Dos.h"
#include "dos/SafeReplace.h"
#include "dos/WorkFile.h"
#include "recode/CodeTables.h"
#include "recode/TranslateBlock.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

// The two buffers of the whole run: bytes read and bytes translated.
std::array<std::uint8_t, RecodeBlockSize> InBuffer;
std::array<std::uint8_t, RecodeBlockSize> OutBuffer;

// A file whose old content is replaced goes to the disk in steps of about 4 MiB while it is
// written, so that the flush before the replace waits only for the last step.
constexpr std::int64_t WritebackBytes = 4 << 20;
// Two passes take turns through the temporary file in rounds of this many blocks (500 KiB):
// the first pass fills it from the source, the second empties it into the target. The file
// never grows past one round, so TMP needs little room, and the second pass reads back data
// still in memory instead of a copy of the whole file.
constexpr std::int64_t RoundBlocks = 100;

std::string FailureText;

std::string ErrorNote(dos::DosError code) {
    return " (DOS error " + std::to_string(code) + ").";
}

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

// Reads up to `count` bytes of `from`, translates them and writes them to `to`. Gives the
// number of bytes read, or -1 when reading failed; a write that falls short sets `writeShort`.
std::int64_t Step(dos::File& from, std::size_t count, const ByteLookup& lookup, dos::File& to,
                  bool& writeShort) {
    std::size_t got = 0;
    if (from.Read(InBuffer.data(), count, got) != dos::deOk) return -1;
    TranslateBlock(lookup, InBuffer.data(), OutBuffer.data(), got);
    std::size_t written = 0;
    if (to.Write(OutBuffer.data(), got, written) != dos::deOk || written < got) writeShort = true;
    return static_cast<std::int64_t>(got);
}

// The recoding of one file through `first`; with a temporary file, the second pass takes the
// first one's output from it through `second` into the target, a round at a time. The output
// takes the target's place only when everything was read and written whole, so any failure
// leaves the target (the source itself, in place) as it was.
std::uint8_t Convert(std::string_view input, std::string_view target, int first,
                     dos::File* temp = nullptr, int second = 0) {
    ByteLookup firstLookup;
    ByteLookup secondLookup;
    if (LoadRecodeTable(first, std::nullopt) != dos::deOk)
        return Failed(rfReadError, "Cannot read the code tables.");
    ComposeLookup(firstLookup);
    if (temp != nullptr) {
        if (LoadRecodeTable(second, std::nullopt) != dos::deOk)
            return Failed(rfReadError, "Cannot read the code tables.");
        ComposeLookup(secondLookup);
    }

    dos::File source;
    std::int64_t size = 0;
    if (const dos::DosError e = source.Open(input, dos::OpenMode::ReadOnly); e != dos::deOk)
        return Failed(rfSourceOpen, "Cannot open " + std::string(input) + ErrorNote(e));
    if (const dos::DosError e = source.Size(size); e != dos::deOk)
        return Failed(rfSourceOpen, "Cannot open " + std::string(input) + ErrorNote(e));

    dos::SafeReplace replace;
    if (replace.Begin(target, &source, input) != dos::deOk)
        return Failed(ResultOf(replace.Failure()), replace.Message());
    dos::File& output = replace.Output();
    const bool flushAhead = replace.ReplacesOldContent();

    bool shortWrite = false;
    bool readError = false;
    std::int64_t unflushed = 0;
    const auto toOutput = [&](dos::File& from, std::size_t count, const ByteLookup& lookup) {
        const std::int64_t got = Step(from, count, lookup, output, shortWrite);
        if (got < 0) {
            readError = true;
            return got;
        }
        unflushed += got;
        if (flushAhead && unflushed >= WritebackBytes) {
            static_cast<void>(output.StartWriteback());
            unflushed = 0;
        }
        return got;
    };

    const std::int64_t reads = size / static_cast<std::int64_t>(RecodeBlockSize) + 1;
    if (temp == nullptr) {
        for (std::int64_t r = 0; r < reads && !readError; ++r)
            toOutput(source, RecodeBlockSize, firstLookup);
    }
    bool tempShort = false;
    for (std::int64_t r = 0; temp != nullptr && r < reads && !readError && !tempShort;
         r += RoundBlocks) {
        std::int64_t held = 0;
        if (temp->Seek(0) != dos::deOk) readError = true;
        for (std::int64_t k = 0; k < RoundBlocks && r + k < reads && !readError; ++k) {
            const std::int64_t got = Step(source, RecodeBlockSize, firstLookup, *temp, tempShort);
            if (got < 0) readError = true;
            if (got <= 0 || tempShort) break;
            held += got;
        }
        if (readError || tempShort || temp->Seek(0) != dos::deOk) break;
        while (held > 0 && !readError) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::int64_t>(held, RecodeBlockSize));
            const std::int64_t got = toOutput(*temp, count, secondLookup);
            if (got <= 0) readError = true;
            held -= got;
        }
    }

    const std::string kept = " " + std::string(target) + " was not replaced.";
    if (readError) {
        replace.Abandon();
        return Failed(rfReadError, "Error reading " + std::string(input) + ";" + kept);
    }
    if (tempShort) {
        replace.Abandon();
        return Failed(rfShortWrite, "The temporary file in TMP could not be written whole (disk "
                                    "full?);" +
                                        kept);
    }
    if (shortWrite) {
        replace.Abandon();
        return Failed(rfShortWrite, std::string(target) +
                                        " was not replaced: the new content could not be "
                                        "written whole (disk full?).");
    }
    // The source stays open until the replace, so that it is checked as the file that was read.
    if (replace.Commit() != dos::deOk)
        return Failed(ResultOf(replace.Failure()), replace.Message());
    static_cast<void>(source.Close());
    return rfDone;
}

} // namespace

const std::string& RecodeFailureText() {
    return FailureText;
}

std::uint8_t RecodePass(std::string_view source, std::string_view target, int record) {
    FailureText.clear();
    return Convert(source, target, record);
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode) {
    FailureText.clear();
    if (sourceCode == targetCode) return rfSameCode;
    if (sourceCode == 0 || sourceCode > CodeCount || targetCode == 0 || targetCode > CodeCount) {
        return rfUnknownCode;
    }
    if (sourceCode == PivotCode) {
        return RecodePass(source, target, TableIndex(targetCode, TableDirection::FromPivot));
    }
    if (targetCode == PivotCode) {
        return RecodePass(source, target, TableIndex(sourceCode, TableDirection::ToPivot));
    }

    // Two passes through a temporary file of this run's own in TMP (TMPDIR or /tmp when TMP is
    // unset); the target keeps its old content until the source was read whole.
    const std::string tmp = dos::TemporaryDirectory("TMP");
    dos::WorkFile temp;
    if (const dos::DosError e = temp.Create(tmp + "\\", dos::WorkKind::Temporary); e != dos::deOk) {
        return Failed(rfTempCreate, "Cannot create a temporary file in " + tmp + ErrorNote(e));
    }
    const std::uint8_t result =
        Convert(source, target, TableIndex(sourceCode, TableDirection::ToPivot), &temp.Handle(),
                TableIndex(targetCode, TableDirection::FromPivot));
    temp.Remove();
    return result;
}
