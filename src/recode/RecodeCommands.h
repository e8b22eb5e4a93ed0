#pragma once
/// The recoding commands of a file window's highlighted file: view decoded (F3) and change code
/// of the current file (F4).

#include <cstdint>
#include <string>

/// Number of the last decoded copy; wraps after 255.
extern std::uint8_t TempCounter;
/// Set when a decoded copy was made in TempDir.
extern bool TempFilesMade;

/// Asks for the file's code and shows it decoded to the pivot code, through a copy made in
/// TempDir when the code is not the pivot code; the file itself is left untouched.
void ViewDecoded(const std::string& path);
/// Asks for a source and a target code and recodes the file in place, logs it and tells the
/// file windows that show its directory.
void RecodeCurrentFile(const std::string& path);

/// The message the interface shows for a result of RecodeFile; empty for success.
[[nodiscard]] std::string RecodeResultText(std::uint8_t result);
/// The proposed name of the next decoded copy: TempDir, "RUX", the number, ".TMP".
[[nodiscard]] std::string DecodedCopyName(std::uint8_t number);
