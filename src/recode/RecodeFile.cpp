#include "recode/RecodeFile.h"

#include "dos/Dos.h"
#include "dos/ReplaceWatcher.h"
#include "dos/SafeReplace.h"
#include "dos/WorkFile.h"
#include "recode/CodeTables.h"
#include "recode/TCodeConverter.h"
#include "recode/UnicodeMaps.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

// The two buffers of the whole run: bytes read and bytes translated. A block converted to
// UTF-8 grows, so the second has room for what any conversion makes of a block; what a
// conversion does not use is never touched.
std::array<std::uint8_t, RecodeBlockSize> InBuffer;
std::array<std::uint8_t, TCodeConverter::WorstOutput(RecodeBlockSize)> OutBuffer;

// A file whose old content is replaced goes to the disk in steps of about 4 MiB while it is
// written, so that the flush before the replace waits only for the last step.
constexpr std::int64_t WritebackBytes = 4 << 20;
// Two passes take turns through the temporary file in rounds of this many blocks (6.4 MiB):
// the first pass fills it from the source, the second empties it into the target. The file
// never grows past one round, so TMP needs little room, and the second pass reads back data
// still in memory instead of a copy of the whole file.
constexpr std::int64_t RoundBlocks = 100;

std::string FailureText;

bool StoreFreeing() {
    const dos::ReplaceWatcher* watcher = dos::CurrentReplaceWatcher();
    return watcher != nullptr && watcher->Freeing();
}

std::string ErrorNote(dos::DosError code) {
    return " (DOS error " + std::to_string(code) + ").";
}

std::uint8_t Failed(std::uint8_t result, std::string text) {
    FailureText = std::move(text);
    return result;
}

void WriteOut(dos::File& to, std::size_t count, bool& writeShort) {
    std::size_t written = 0;
    if (count == 0) return;
    if (to.Write(OutBuffer.data(), count, written) != dos::deOk || written < count)
        writeShort = true;
}

// Reads up to `count` bytes of `from`, converts them and writes the result to `to`. Gives the
// number of bytes read, or -1 when reading failed, and the number of bytes written in
// `produced`; a write that falls short sets `writeShort`.
std::int64_t Step(dos::File& from, std::size_t count, TCodeConverter& converter, dos::File& to,
                  bool& writeShort, std::int64_t& produced) {
    std::size_t got = 0;
    if (from.Read(InBuffer.data(), count, got) != dos::deOk) return -1;
    const std::size_t made = converter.Convert(InBuffer.data(), got, OutBuffer.data());
    WriteOut(to, made, writeShort);
    produced = static_cast<std::int64_t>(made);
    return static_cast<std::int64_t>(got);
}

// The end of the input: what the converter still holds goes out. Gives the number of bytes.
std::int64_t Flush(TCodeConverter& converter, dos::File& to, bool& writeShort) {
    const std::size_t made = converter.Finish(OutBuffer.data());
    WriteOut(to, made, writeShort);
    return static_cast<std::int64_t>(made);
}

// The recoding of one file through `first`; with a temporary file, the second pass takes the
// first one's output from it through `second` into the target, a round at a time. The output
// takes the target's place only when everything was read and written whole, so any failure
// leaves the target (the source itself, in place) as it was.
std::uint8_t Convert(std::string_view input, std::string_view target, TCodeConverter& first,
                     dos::File* temp = nullptr, TCodeConverter* second = nullptr,
                     const LossCheck* check = nullptr) {
    dos::File source;
    std::int64_t size = 0;
    if (const dos::DosError e = source.Open(input, dos::OpenMode::ReadOnly); e != dos::deOk)
        return Failed(rfSourceOpen, "Cannot open " + std::string(input) + ErrorNote(e));
    if (const dos::DosError e = source.Size(size); e != dos::deOk)
        return Failed(rfSourceOpen, "Cannot open " + std::string(input) + ErrorNote(e));

    dos::SafeReplace replace;
    if (replace.Begin(target, &source, input) != dos::deOk)
        return Failed(ResultOfReplaceFailure(replace.Failure()), replace.Message());
    dos::File& output = replace.Output();
    const bool flushAhead = replace.ReplacesOldContent();

    bool shortWrite = false;
    bool readError = false;
    std::int64_t unflushed = 0;
    const auto toOutput = [&](dos::File& from, std::size_t count, TCodeConverter& converter) {
        std::int64_t produced = 0;
        const std::int64_t got = Step(from, count, converter, output, shortWrite, produced);
        if (got < 0) {
            readError = true;
            return got;
        }
        unflushed += produced;
        // While the undo store frees an older copy, the pages wait in memory; the first step
        // after it takes them all.
        if (flushAhead && unflushed >= WritebackBytes && !StoreFreeing()) {
            static_cast<void>(output.StartWriteback());
            unflushed = 0;
        }
        return got;
    };

    const std::int64_t reads = size / static_cast<std::int64_t>(RecodeBlockSize) + 1;
    if (temp == nullptr) {
        for (std::int64_t r = 0; r < reads && !readError; ++r)
            toOutput(source, RecodeBlockSize, first);
        if (!readError) unflushed += Flush(first, output, shortWrite);
    }
    bool tempShort = false;
    bool sourceEnded = false;
    for (std::int64_t r = 0; temp != nullptr && !sourceEnded && !readError && !tempShort;
         r += RoundBlocks) {
        std::int64_t held = 0;
        if (temp->Seek(0) != dos::deOk) readError = true;
        std::int64_t k = 0;
        for (; k < RoundBlocks && r + k < reads && !readError; ++k) {
            std::int64_t produced = 0;
            const std::int64_t got =
                Step(source, RecodeBlockSize, first, *temp, tempShort, produced);
            if (got < 0) readError = true;
            if (got == 0) sourceEnded = true;
            if (got <= 0 || tempShort) break;
            held += produced;
        }
        if (r + k >= reads) sourceEnded = true;
        if (sourceEnded && !readError && !tempShort) held += Flush(first, *temp, tempShort);
        if (readError || tempShort || temp->Seek(0) != dos::deOk) break;
        while (held > 0 && !readError) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::int64_t>(held, RecodeBlockSize));
            const std::int64_t got = toOutput(*temp, count, *second);
            if (got <= 0) readError = true;
            held -= got;
        }
        if (sourceEnded && !readError) Flush(*second, output, shortWrite);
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
    // Asked once the whole file is converted and safe, before it takes the target's place.
    const std::uint64_t lost = first.Lost() + (second != nullptr ? second->Lost() : 0);
    if (lost > 0 && check != nullptr && *check && !(*check)(lost)) {
        replace.Abandon();
        return rfDeclined;
    }
    // The source stays open until the replace, so that it is checked as the file that was read.
    if (replace.Commit() != dos::deOk)
        return Failed(ResultOfReplaceFailure(replace.Failure()), replace.Message());
    static_cast<void>(source.Close());
    return rfDone;
}

constexpr const char* TablesUnreadable = "Cannot read the code tables.";

} // namespace

const std::string& RecodeFailureText() {
    return FailureText;
}

std::uint8_t RecodePass(std::string_view source, std::string_view target, int record) {
    FailureText.clear();
    TCodeConverter converter;
    if (converter.PrepareRecord(record) != dos::deOk) return Failed(rfReadError, TablesUnreadable);
    return Convert(source, target, converter);
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode) {
    std::uint64_t lost = 0;
    return RecodeFile(source, target, sourceCode, targetCode, LineEnds::AsTheyAre, lost);
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode, LineEnds ends, std::uint64_t& lost) {
    return RecodeFile(source, target, sourceCode, targetCode, ends, lost, LossCheck());
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode, LineEnds ends, std::uint64_t& lost,
                        const LossCheck& check) {
    lost = 0;
    FailureText.clear();
    if (sourceCode == targetCode) return rfSameCode;
    if (sourceCode == 0 || sourceCode > LastCode() || targetCode == 0 || targetCode > LastCode()) {
        return rfUnknownCode;
    }
    const auto throughUnicode = [](std::uint8_t code) {
        return code == Utf8Code() || UnicodeMapOf(code) != nullptr;
    };
    // One pass when a side is the pivot code or both sides convert through Unicode.
    if (sourceCode == PivotCode || targetCode == PivotCode ||
        (throughUnicode(sourceCode) && throughUnicode(targetCode))) {
        TCodeConverter converter;
        if (converter.Prepare(sourceCode, targetCode, ends) != dos::deOk)
            return Failed(rfReadError, TablesUnreadable);
        const std::uint8_t result = Convert(source, target, converter, nullptr, nullptr, &check);
        lost = converter.Lost();
        return result;
    }
    TCodeConverter first;
    TCodeConverter second;
    if (first.Prepare(sourceCode, PivotCode) != dos::deOk ||
        second.Prepare(PivotCode, targetCode, ends) != dos::deOk) {
        return Failed(rfReadError, TablesUnreadable);
    }

    // Two passes through a temporary file of this run's own in TMP (TMPDIR or /tmp when TMP is
    // unset); the target keeps its old content until the source was read whole.
    const std::string tmp = dos::TemporaryDirectory("TMP");
    dos::WorkFile temp;
    if (const dos::DosError e = temp.Create(tmp + "\\", dos::WorkKind::Temporary); e != dos::deOk)
        return Failed(rfTempCreate, "Cannot create a temporary file in " + tmp + ErrorNote(e));
    const std::uint8_t result = Convert(source, target, first, &temp.Handle(), &second, &check);
    temp.Remove();
    lost = first.Lost() + second.Lost();
    return result;
}

std::uint8_t ResultOfReplaceFailure(dos::ReplaceFailure failure) {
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
