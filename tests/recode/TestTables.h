#pragma once
// Small code-table files with translations that are easy to predict:
// code 2 "Two" flips the lowest bit both ways, code 3 "Three" mirrors the upper half
// (128 <-> 255) both ways, code 4 "Low" sends 128 to "A" from the pivot code and is the
// identity back.

#include "common/ScratchDrive.h"
#include "recode/CodeTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <cstdint>
#include <string>

inline std::uint8_t TestFlip(std::uint8_t b) {
    return b < 128 ? b : static_cast<std::uint8_t>(b ^ 1);
}
inline std::uint8_t TestMirror(std::uint8_t b) {
    return b < 128 ? b : static_cast<std::uint8_t>(383 - b);
}

inline std::string TestTablesBytes() {
    std::string bytes;
    for (int record = 0; record < 6; ++record) {
        for (int b = 128; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            std::uint8_t out = byte;
            if (record < 2)
                out = TestFlip(byte);
            else if (record < 4)
                out = TestMirror(byte);
            else if (record == 4 && b == 128)
                out = 'A';
            bytes += static_cast<char>(out);
        }
    }
    return bytes;
}

inline const char* TestCodesText() {
    return "3\r\nTwo\r\nThree\r\nLow\r\n";
}

inline void WriteTestTables(const ScratchDrive& drive, const std::string& dir = "") {
    drive.Write(dir + "CODES.RUX", TestCodesText());
    drive.Write(dir + "TABLES.RUX", TestTablesBytes());
}

/// Writes the tables into the folder data of the drive, names that folder on the command line
/// (//T:\data) and opens them.
inline CodeTablesFault OpenTestTables(const ScratchDrive& drive) {
    WriteTestTables(drive, "data/");
    SetCommandLine({"", "//" + drive.Dos("data")});
    SetDataDir();
    return OpenCodeTables();
}

/// Every byte value once, 0 to 255.
inline std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

inline std::string Mapped(const std::string& text, std::uint8_t (*map)(std::uint8_t)) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(map(static_cast<std::uint8_t>(c)));
    return out;
}
