#pragma once
// Small code-table files with translations that are easy to predict:
// code 2 "Two" flips the lowest bit both ways, code 3 "Three" mirrors the upper half
// (128 <-> 255) both ways, code 4 "Low" sends 128 to "A" from the pivot code and is the
// identity back. Only the pivot code has a Unicode map: byte 128 + k is U+0400 + k, so UTF-8
// (code 5) is there and the other codes convert through their tables.

#include "common/ScratchDrive.h"
#include "recode/CodeTables.h"
#include "recode/Utf8Scan.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <cstdint>
#include <cstdio>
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

inline constexpr std::uint8_t TestUtf8Code = 5;

inline char32_t TestPivotCharacter(std::uint8_t b) {
    return b < 128 ? b : 0x400 + (b - 128u);
}

/// The map of the pivot code in the format of UNICODE.RUX.
inline std::string TestUnicodeText() {
    std::string text = "; the tests' pivot code\ncode Alternative\n";
    for (int row = 8; row < 16; ++row) {
        char line[16];
        std::snprintf(line, sizeof line, "%X0:", row);
        text += line;
        for (int k = 0; k < 16; ++k) {
            std::snprintf(
                line, sizeof line, " %04X",
                static_cast<unsigned>(TestPivotCharacter(static_cast<std::uint8_t>(row * 16 + k))));
            text += line;
        }
        text += "\n";
    }
    return text;
}

inline void WriteTestTables(const ScratchDrive& drive, const std::string& dir = "") {
    drive.Write(dir + "CODES.RUX", TestCodesText());
    drive.Write(dir + "TABLES.RUX", TestTablesBytes());
    drive.Write(dir + "UNICODE.RUX", TestUnicodeText());
}

/// The UTF-8 form of a character.
inline std::string Utf8Of(char32_t c) {
    std::string out;
    detect::AppendUtf8(out, c);
    return out;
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
