#include "recode/RecodeFile.h"

#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TranslateBlock.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The two buffers of the whole run: bytes read and bytes translated.
std::array<std::uint8_t, RecodeBlockSize> InBuffer;
std::array<std::uint8_t, RecodeBlockSize> OutBuffer;

enum class Output { ToTarget, ReplaceTarget };

constexpr int MaxFreeNameTries = 100;

// A file recoded in place goes to the disk in steps of about 4 MiB while it is written, so that
// its commit at the end waits only for the last step.
constexpr std::int64_t WritebackBlocks = 800;
// The temporary file of two passes is discarded behind the second pass in steps of 500 KiB
// (a whole number of pages): its memory serves the target as the pass goes, and erasing it at
// the end frees nothing more.
constexpr std::int64_t DiscardBlocks = 100;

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

// `created`, when given, is the target already created empty; writing into it instead of
// creating the target again spares the file system a truncation (which ext4 answers with a
// flush of the whole file when it is closed). A `scratch` input is the temporary file, read
// once and given up as it is read.
std::uint8_t Convert(std::string_view input, std::string_view target, int record, Output mode,
                     dos::File* created = nullptr, bool scratch = false) {
    if (LoadRecodeTable(record, std::nullopt) != dos::deOk) return rfReadError;
    ByteLookup lookup;
    ComposeLookup(lookup);

    dos::File source;
    std::int64_t size = 0;
    const dos::OpenMode access = scratch ? dos::OpenMode::ReadWrite : dos::OpenMode::ReadOnly;
    if (source.Open(input, access) != dos::deOk) return rfSourceOpen;
    if (source.Size(size) != dos::deOk) return rfSourceOpen;

    dos::File ownOutput;
    dos::File& output = created != nullptr ? *created : ownOutput;
    std::string outputName(target);
    std::string dir, name, ext;
    if (mode == Output::ReplaceTarget) {
        dos::FSplit(target, dir, name, ext);
        std::optional<std::string> free = CreateFreeFile(dir, "ruxtmp", ".txt", 2, output);
        if (!free) return rfTargetCreate;
        outputName = *free;
    } else if (created == nullptr && output.Create(target) != dos::deOk) {
        return rfTargetCreate;
    }

    bool shortWrite = false;
    bool readError = false;
    const std::int64_t reads = size / static_cast<std::int64_t>(RecodeBlockSize) + 1;
    std::int64_t consumed = 0;
    std::int64_t discarded = 0;
    for (std::int64_t r = 0; r < reads; ++r) {
        if (mode == Output::ReplaceTarget && r > 0 && r % WritebackBlocks == 0) {
            static_cast<void>(output.StartWriteback());
        }
        if (scratch && r > 0 && r % DiscardBlocks == 0) {
            static_cast<void>(source.Discard(discarded, consumed - discarded));
            discarded = consumed;
        }
        std::size_t got = 0;
        if (source.Read(InBuffer.data(), InBuffer.size(), got) != dos::deOk) {
            readError = true;
            break;
        }
        consumed += static_cast<std::int64_t>(got);
        TranslateBlock(lookup, InBuffer.data(), OutBuffer.data(), got);
        std::size_t written = 0;
        if (output.Write(OutBuffer.data(), got, written) != dos::deOk || written < got) {
            shortWrite = true;
        }
    }
    static_cast<void>(source.Close());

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
    const Output mode = OutputFor(source, target);
    dos::File reserved;
    std::optional<std::string> temp =
        CreateFreeFile(dos::GetEnv("TMP") + "\\", "RUX", ".TMP", 1, reserved);
    if (!temp) return rfTempCreate;

    std::uint8_t result = Convert(source, *temp, TableIndex(sourceCode, TableDirection::ToPivot),
                                  Output::ToTarget, &reserved);
    static_cast<void>(reserved.Close());
    // The second pass writes a file recoded in place through its own temporary file, so that
    // the source survives a failure of this pass as well.
    if (result == rfDone) {
        result = Convert(*temp, target, TableIndex(targetCode, TableDirection::FromPivot), mode,
                         nullptr, true);
        if (result == rfSourceOpen) result = rfReadError;
    }
    static_cast<void>(dos::Erase(*temp));
    return result;
}
