#include "recode/RecodeFile.h"

#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TCodeConverter.h"
#include "recode/UnicodeMaps.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The two buffers of the whole run: bytes read and bytes translated. A block converted to
// UTF-8 grows, so the second has room for what any conversion makes of a block; what a
// conversion does not use is never touched.
std::array<std::uint8_t, RecodeBlockSize> InBuffer;
std::array<std::uint8_t, TCodeConverter::WorstOutput(RecodeBlockSize)> OutBuffer;

// ToTarget writes the target itself; BesideTarget writes a new file beside it that takes the
// target's place only when the source was read whole; ReplaceTarget does the same for a file
// recoded in place, and keeps the old content on any failure.
enum class Output { ToTarget, BesideTarget, ReplaceTarget };

constexpr int MaxFreeNameTries = 100;

// A file recoded in place goes to the disk in steps of about 4 MiB while it is written, so that
// its commit at the end waits only for the last step.
constexpr std::int64_t WritebackBytes = 4 << 20;
// Two passes take turns through the temporary file in rounds of this many blocks (6.4 MiB):
// the first pass fills it from the source, the second empties it into the target. The file
// never grows past one round, so TMP needs little room, and the second pass reads back data
// still in memory instead of a copy of the whole file.
constexpr std::int64_t RoundBlocks = 100;

bool Exists(const std::string& path) {
    std::uint8_t attr = 0;
    return dos::GetFAttr(path, attr) == dos::deOk;
}

// Creates a file that did not exist yet: base + ext, else base + a number + ext. An existing
// file of that name belongs to the user and is never touched.
std::optional<std::string> CreateFreeFile(const std::string& dir, std::string_view base,
                                          std::string_view ext, int digits, dos::File& file) {
    for (int n = 0; n < MaxFreeNameTries; ++n) {
        std::string name = dir + std::string(base);
        if (n > 0) {
            char number[8];
            std::snprintf(number, sizeof number, "%0*d", digits, n);
            name += number;
        }
        name += ext;
        if (Exists(name)) continue;
        if (file.CreateNew(name) == dos::deOk) return name;
        if (!Exists(name)) return std::nullopt;
    }
    return std::nullopt;
}

bool SameFileName(std::string_view a, std::string_view b) {
    return a == b || dos::SameFile(a, b);
}

// The file's own DOS name in its directory, whatever text named it (another letter case, a
// host name): renaming to that name gives the recoded file the source's host name back.
std::string OwnDosName(const std::string& dir, std::string_view path) {
    dos::SearchRec rec;
    const std::uint8_t attr = dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive;
    for (dos::DosError e = dos::FindFirst(dir + "*.*", attr, rec); e == dos::deOk;
         e = dos::FindNext(rec)) {
        if ((rec.Attr & dos::faDirectory) == 0 && dos::SameFile(dir + rec.Name, path)) {
            return dir + rec.Name;
        }
    }
    return std::string(path);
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
// first one's output from it through `second` into the target, a round at a time. A failure of
// the first pass (a read error, a short write to the temporary file) ends the recoding and
// leaves the target as it was.
std::uint8_t Convert(std::string_view input, std::string_view target, TCodeConverter& first,
                     Output mode, dos::File* temp = nullptr, TCodeConverter* second = nullptr) {
    dos::File source;
    std::int64_t size = 0;
    if (source.Open(input, dos::OpenMode::ReadOnly) != dos::deOk) return rfSourceOpen;
    if (source.Size(size) != dos::deOk) return rfSourceOpen;

    dos::File output;
    std::string outputName(target);
    std::string dir, name, ext;
    if (mode == Output::BesideTarget) {
        // Nothing can take the place of a directory or a read-only file.
        std::uint8_t attr = 0;
        if (dos::GetFAttr(target, attr) == dos::deOk &&
            (attr & (dos::faDirectory | dos::faReadOnly)) != 0) {
            return rfTargetCreate;
        }
    }
    if (mode != Output::ToTarget) {
        dos::FSplit(target, dir, name, ext);
        std::optional<std::string> free = CreateFreeFile(dir, "ruxtmp", ".txt", 2, output);
        if (!free) return rfTargetCreate;
        outputName = *free;
    } else if (output.Create(target) != dos::deOk) {
        return rfTargetCreate;
    }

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
        if (mode == Output::ReplaceTarget && unflushed >= WritebackBytes) {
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
    static_cast<void>(source.Close());

    if (mode == Output::BesideTarget) {
        if (output.Close() != dos::deOk) shortWrite = true;
        if (readError || tempShort) {
            static_cast<void>(dos::Erase(outputName));
            return readError ? rfReadError : rfShortWrite;
        }
        // A new target whose name was free may itself be the file just written.
        const std::string finalName = OwnDosName(dir, target);
        if (!SameFileName(outputName, finalName)) {
            if (Exists(finalName) && dos::Erase(finalName) != dos::deOk) {
                static_cast<void>(dos::Erase(outputName));
                return rfReplace;
            }
            if (dos::Rename(outputName, finalName) != dos::deOk) return rfReplace;
        }
        return shortWrite ? rfShortWrite : rfDone;
    }
    if (tempShort) shortWrite = true;

    if (mode == Output::ReplaceTarget) {
        // The recoded data must be on the disk before the only other copy goes away.
        if (!shortWrite && !readError && output.Commit() != dos::deOk) shortWrite = true;
        if (output.Close() != dos::deOk) shortWrite = true;
        if (shortWrite || readError) {
            static_cast<void>(dos::Erase(outputName));
            return readError ? rfReadError : rfShortWrite;
        }
        const std::string finalName = OwnDosName(dir, target);
        if (dos::Erase(finalName) != dos::deOk) {
            static_cast<void>(dos::Erase(outputName));
            return rfReplace;
        }
        if (dos::Rename(outputName, finalName) != dos::deOk) return rfReplace;
        return rfDone;
    }
    if (output.Close() != dos::deOk) shortWrite = true;
    if (readError) {
        static_cast<void>(dos::Erase(outputName));
        return rfReadError;
    }
    return shortWrite ? rfShortWrite : rfDone;
}

Output OutputFor(std::string_view source, std::string_view target) {
    return SameFileName(source, target) ? Output::ReplaceTarget : Output::ToTarget;
}

} // namespace

std::uint8_t RecodePass(std::string_view source, std::string_view target, int record) {
    TCodeConverter converter;
    if (converter.PrepareRecord(record) != dos::deOk) return rfReadError;
    return Convert(source, target, converter, OutputFor(source, target));
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode) {
    std::uint64_t lost = 0;
    return RecodeFile(source, target, sourceCode, targetCode, LineEnds::AsTheyAre, lost);
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode, LineEnds ends, std::uint64_t& lost) {
    lost = 0;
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
        if (converter.Prepare(sourceCode, targetCode, ends) != dos::deOk) return rfReadError;
        const std::uint8_t result = Convert(source, target, converter, OutputFor(source, target));
        lost = converter.Lost();
        return result;
    }
    TCodeConverter first;
    TCodeConverter second;
    if (first.Prepare(sourceCode, PivotCode) != dos::deOk ||
        second.Prepare(PivotCode, targetCode, ends) != dos::deOk) {
        return rfReadError;
    }

    // Two passes through a temporary file in TMP (the current drive's root when TMP is unset).
    // Its output goes beside the target, which keeps its old content until the source was read
    // whole.
    const Output mode = OutputFor(source, target) == Output::ReplaceTarget ? Output::ReplaceTarget
                                                                           : Output::BesideTarget;
    dos::File reserved;
    std::optional<std::string> temp =
        CreateFreeFile(dos::GetEnv("TMP") + "\\", "RUX", ".TMP", 1, reserved);
    if (!temp) return rfTempCreate;

    // A file recoded in place is written through its own temporary file beside it, so that the
    // source survives a failure of either pass.
    const std::uint8_t result = Convert(source, target, first, mode, &reserved, &second);
    static_cast<void>(reserved.Close());
    static_cast<void>(dos::Erase(*temp));
    lost = first.Lost() + second.Lost();
    return result;
}
