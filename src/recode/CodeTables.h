#pragma once
/// The code tables: the code names of CODES.RUX, the translation records of TABLES.RUX and
/// the two-stage byte translation through the pivot code "Alternative" (code 1).

#include "dos/Dos.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int MaxCodes = 10;
inline constexpr std::size_t MaxCodeName = 36;
inline constexpr std::uint8_t PivotCode = 1;
inline constexpr std::size_t TableRecordSize = 128;

/// Entries 1..MaxCodes; entry 1 is "Alternative", entries above CodeCount are empty.
extern std::array<std::string, MaxCodes + 1> CodeNames;
/// 1 plus the number of names in CODES.RUX.
extern std::uint8_t CodeCount;
/// TABLES.RUX, open for the whole run.
extern dos::File TablesFile;

/// The two stages for the upper half; index b - 128.
struct TRecodeTable {
    std::array<std::uint8_t, TableRecordSize> First{};
    std::array<std::uint8_t, TableRecordSize> Second{};
};
extern TRecodeTable RecodeTable;

/// The 256 translations of every byte value, composed from both stages of RecodeTable.
using ByteLookup = std::array<std::uint8_t, 256>;

enum class TableDirection { FromPivot, ToPivot };

/// What is wrong with the code-table files.
enum class CodeTablesFault {
    None,
    TablesMissing,
    CodesMissing,
    CountNotANumber,
    TooManyNames,
    TablesTooShort,
};

/// Parses the text of CODES.RUX into names[2..] (cut to 36 characters) and count.
[[nodiscard]] CodeTablesFault ParseCodeNames(std::string_view text,
                                             std::array<std::string, MaxCodes + 1>& names,
                                             std::uint8_t& count);
/// Reads DataDir + "CODES.RUX" into CodeNames and CodeCount.
[[nodiscard]] CodeTablesFault ReadCodeNames();
/// Opens TablesFile, reads the names and the Unicode maps; checks that TABLES.RUX holds every
/// named code.
[[nodiscard]] CodeTablesFault OpenCodeTables();
/// The lines shown for a fault, before "Press ENTER".
[[nodiscard]] std::string CodeTablesMessage(CodeTablesFault fault);
/// OpenCodeTables; on a fault prints its message and "Press ENTER", waits, ends with the exit
/// code given.
void LoadCodeTables(int stopCode = 0);

/// UTF-8, the code after those of CODES.RUX (CodeCount + 1). Every way to and from it passes
/// through a Unicode map, so it is 0, no code, when the pivot code has none.
[[nodiscard]] std::uint8_t Utf8Code();
/// The highest code number: Utf8Code(), else CodeCount.
[[nodiscard]] std::uint8_t LastCode();
/// The name of a code 1..LastCode(): its CodeNames entry, "UTF-8" for UTF-8; empty for no code.
[[nodiscard]] std::string CodeName(std::uint8_t code);

/// Highest code whose name equals the text, letters a to z of either case alike ("UTF-8" and
/// "UTF8" name UTF-8); 0 for none.
[[nodiscard]] std::uint8_t CodeByName(std::string_view name);
/// Record number of a code's table (code 2..CodeCount).
[[nodiscard]] int TableIndex(std::uint8_t code, TableDirection direction);
/// Loads a record (or the identity for nullopt) into each stage.
[[nodiscard]] dos::DosError LoadRecodeTable(std::optional<int> first, std::optional<int> second);
/// The byte through both stages of RecodeTable.
[[nodiscard]] std::uint8_t RecodeChar(std::uint8_t b);
/// RecodeChar of every byte value, so that a block translates with one lookup per byte.
void ComposeLookup(ByteLookup& lookup);
