/*
 * Loads the code names and translation records and turns bytes from one code into another in two
 * stages. OpenCodeTables has to succeed first, since it opens the file that LoadRecodeTable reads
 * and sets the CodeCount that the lookups by name and number rely on. A caller then picks records
 * with TableIndex, loads them into the shared RecodeTable, and translates through RecodeChar or a
 * lookup composed from it. Each load replaces the stages for every user of that table.
 */
#include "recode/CodeTables.h"

#include "recode/ReadDataFile.h"
#include "recode/UnicodeMaps.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"
#include "startup/services/ProgramPaths.h"

#include <ostream>

std::array<std::string, MaxCodes + 1> CodeNames;
std::uint8_t CodeCount = 1;
dos::File TablesFile;
TRecodeTable RecodeTable;

namespace {

constexpr std::size_t MaxCodesFileBytes = 1 << 20;

// Entry k stands for byte 128 + k, so this stage hands every upper-half byte through unchanged.
void Identity(std::array<std::uint8_t, TableRecordSize>& stage) {
    for (std::size_t k = 0; k < TableRecordSize; ++k) {
        stage[k] = static_cast<std::uint8_t>(128 + k);
    }
}

// Splits off the next line; a line ends in LF (with or without CR before it), and the
// DOS end-of-file mark ends the text.
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    // Without an LF, end is npos: the line takes all that is left and the text becomes empty,
    // which makes the next call return false.
    std::size_t end = text.find('\n');
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

} // namespace

CodeTablesFault ParseCodeNames(std::string_view text, std::array<std::string, MaxCodes + 1>& names,
                               std::uint8_t& count) {
    if (std::size_t eof = text.find('\x1A'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    std::string_view line;
    if (!NextLine(text, line)) return CodeTablesFault::CountNotANumber;
    std::size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string_view::npos || line[pos] < '0' || line[pos] > '9') {
        return CodeTablesFault::CountNotANumber;
    }
    int n = 0;
    // The limit is tested after every digit, so a long run of digits cannot overflow n. Anything
    // after the digits is ignored. Faults return before names or count are touched.
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        n = n * 10 + (line[pos] - '0');
        if (n > MaxCodes - 1) return CodeTablesFault::TooManyNames;
    }
    for (auto& name : names)
        name.clear();
    names[PivotCode] = "Alternative";
    // The file's number leaves out the pivot code: "3" gives a count of 4, with names read into
    // entries 2 to 4.
    count = static_cast<std::uint8_t>(n + 1);
    for (int i = 2; i <= count; ++i) {
        // A missing line at the end of the file gives an empty name.
        if (NextLine(text, line)) names[static_cast<std::size_t>(i)] = line.substr(0, MaxCodeName);
    }
    return CodeTablesFault::None;
}

CodeTablesFault ReadCodeNames() {
    std::string text;
    if (!ReadDataFile(DataDir() + "CODES.RUX", MaxCodesFileBytes, text)) {
        return CodeTablesFault::CodesMissing;
    }
    return ParseCodeNames(text, CodeNames, CodeCount);
}

CodeTablesFault OpenCodeTables() {
    if (TablesFile.IsOpen()) static_cast<void>(TablesFile.Close());
    if (TablesFile.Open(DataDir() + "TABLES.RUX", dos::OpenMode::ReadOnly) != dos::deOk) {
        return CodeTablesFault::TablesMissing;
    }
    // The names come before the size check because the size needed depends on CodeCount.
    if (CodeTablesFault fault = ReadCodeNames(); fault != CodeTablesFault::None) return fault;
    std::int64_t size = 0;
    // Every code but the pivot has two records of 128 bytes, so a CodeCount of 4 needs 3 * 256 =
    // 768 bytes. A longer file is accepted.
    const auto needed = static_cast<std::int64_t>(2 * TableRecordSize) * (CodeCount - 1);
    if (TablesFile.Size(size) != dos::deOk || size < needed) return CodeTablesFault::TablesTooShort;
    LoadUnicodeMaps();
    return CodeTablesFault::None;
}

std::string CodeTablesMessage(CodeTablesFault fault) {
    switch (fault) {
    case CodeTablesFault::None: return {};
    case CodeTablesFault::TablesMissing: return "Could not open file TABLES.RUX";
    case CodeTablesFault::CodesMissing: return "Could not open file CODES.RUX";
    case CodeTablesFault::CountNotANumber:
        return "Bad file CODES.RUX: the first line is not the number of codes";
    case CodeTablesFault::TooManyNames: return "Bad file CODES.RUX: more than 9 codes";
    case CodeTablesFault::TablesTooShort:
        return "Bad file TABLES.RUX: too short for the codes of CODES.RUX";
    }
    return {};
}

void LoadCodeTables(int stopCode) {
    const CodeTablesFault fault = OpenCodeTables();
    if (fault == CodeTablesFault::None) return;
    ConsoleOut() << CodeTablesMessage(fault) << "\nPress ENTER\n";
    StopAfterEnter(stopCode);
}

std::uint8_t Utf8Code() {
    // Computed afresh on each call, so the number follows CodeCount and the loaded maps.
    return UnicodeMapOf(PivotCode) != nullptr ? static_cast<std::uint8_t>(CodeCount + 1) : 0;
}

std::uint8_t LastCode() {
    return Utf8Code() != 0 ? Utf8Code() : CodeCount;
}

std::string CodeName(std::uint8_t code) {
    // Utf8Code() returns 0 for "no UTF-8", so code 0 must be ruled out before comparing.
    if (code != 0 && code == Utf8Code()) return "UTF-8";
    if (code < 1 || code > CodeCount) return {};
    return CodeNames[code];
}

std::uint8_t CodeByName(std::string_view name) {
    const std::string wanted = UpperCase(name);
    // Tested ahead of the table, so a CODES.RUX entry with one of these names is reached only when
    // Utf8Code() is 0.
    if (Utf8Code() != 0 && (wanted == "UTF-8" || wanted == "UTF8")) return Utf8Code();
    for (int code = CodeCount; code >= 1; --code) {
        if (UpperCase(CodeNames[static_cast<std::size_t>(code)]) == wanted) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return 0;
}

int TableIndex(std::uint8_t code, TableDirection direction) {
    // Records lie in pairs, from the pivot first: code 2 has records 0 and 1, and code 3 to the
    // pivot is record 3, at byte offset 384.
    return 2 * (code - 2) + (direction == TableDirection::ToPivot ? 1 : 0);
}

dos::DosError LoadRecodeTable(std::optional<int> first, std::optional<int> second) {
    const std::optional<int> records[2] = {first, second};
    std::array<std::uint8_t, TableRecordSize>* stages[2] = {&RecodeTable.First,
                                                            &RecodeTable.Second};
    for (int s = 0; s < 2; ++s) {
        auto& stage = *stages[s];
        if (!records[s]) {
            Identity(stage);
            continue;
        }
        std::size_t got = 0;
        dos::DosError error =
            TablesFile.Seek(static_cast<std::int64_t>(TableRecordSize) * *records[s]);
        if (error == dos::deOk) error = TablesFile.Read(stage.data(), stage.size(), got);
        // A read can succeed and still deliver fewer bytes than a record; that is turned into an
        // error here.
        if (error == dos::deOk && got != stage.size()) error = dos::deAccessDenied;
        if (error != dos::deOk) {
            // Never leave half a table behind for the next translation.
            Identity(stage);
            return error;
        }
    }
    return dos::deOk;
}

std::uint8_t RecodeChar(std::uint8_t b) {
    if (b < 128) return b;
    const std::uint8_t m = RecodeTable.First[b - 128];
    // A first-stage result below 128 is final, as the second stage has entries for the upper half
    // alone. Byte 200 reads First[72]; a 65 there is returned as it is, while a 130 goes on to
    // Second[2].
    if (m < 128) return m;
    return RecodeTable.Second[m - 128];
}

// The lookup is a snapshot of RecodeTable and must be composed again after another
// LoadRecodeTable.
void ComposeLookup(ByteLookup& lookup) {
    for (int b = 0; b < 256; ++b)
        lookup[static_cast<std::size_t>(b)] = RecodeChar(static_cast<std::uint8_t>(b));
}
