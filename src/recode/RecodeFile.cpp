#include "recode/RecodeFile.h"

#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TranslateBlock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The two buffers of the whole run: bytes read and bytes translated.
std::array<std::uint8_t, RecodeBlockSize> InBuffer;
std::array<std::uint8_t, RecodeBlockSize> OutBuffer;

// ToTarget writes the target itself; BesideTarget writes a new file beside it that takes the
// target's place only when the source was read whole; ReplaceTarget does the same for a file
// recoded in place, and keeps the old content on any failure.
enum class Output { ToTarget, BesideTarget, ReplaceTarget };

constexpr int MaxFreeNameTries = 100;

// A file recoded in place goes to the disk in steps of about 4 MiB while it is written, so that
// its commit at the end waits only for the last step.
constexpr std::int64_t WritebackBytes = 4 << 20;
// Two passes take turns through the temporary file in rounds of this many blocks (500 KiB):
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
// first one's output from it through `second` into the target, a round at a time. A failure of
// the first pass (a read error, a short write to the temporary file) ends the recoding and
// leaves the target as it was.
std::uint8_t Convert(std::string_view input, std::string_view target, int first, Output mode,
                     dos::File* temp = nullptr, int second = 0) {
    ByteLookup firstLookup;
    ByteLookup secondLookup;
    if (LoadRecodeTable(first, std::nullopt) != dos::deOk) return rfReadError;
    ComposeLookup(firstLookup);
    if (temp != nullptr) {
        if (LoadRecodeTable(second, std::nullopt) != dos::deOk) return rfReadError;
        ComposeLookup(secondLookup);
    }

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
    const auto toOutput = [&](dos::File& from, std::size_t count, const ByteLookup& lookup) {
        const std::int64_t got = Step(from, count, lookup, output, shortWrite);
        if (got < 0) {
            readError = true;
            return got;
        }
        unflushed += got;
        if (mode == Output::ReplaceTarget && unflushed >= WritebackBytes) {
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
    return Convert(source, target, record, OutputFor(source, target));
}

std::uint8_t RecodeFile(std::string_view source, std::string_view target, std::uint8_t sourceCode,
                        std::uint8_t targetCode) {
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
    const std::uint8_t result =
        Convert(source, target, TableIndex(sourceCode, TableDirection::ToPivot), mode, &reserved,
                TableIndex(targetCode, TableDirection::FromPivot));
    static_cast<void>(reserved.Close());
    static_cast<void>(dos::Erase(*temp));
    return result;
}
