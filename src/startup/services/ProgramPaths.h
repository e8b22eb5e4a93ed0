#pragma once
/// Where the program finds its files: the code tables, the decoded copies, its own base name.

#include <cstddef>
#include <string>
#include <string_view>

/// The directory of the code-table files, ending in a backslash, or empty.
[[nodiscard]] const std::string& DataDir();
/// The program's directory, or the last "//dir" parameter followed by a backslash. An
/// installed copy, with no TABLES.RUX beside it, takes ..\SHARE\RUX of its directory when the
/// tables are there.
void SetDataDir();

/// TEMP with one backslash appended, or empty when TEMP is unset or empty.
[[nodiscard]] const std::string& TempDir();
void InitTempDir();

/// The program's directory and name without extension, such as C:\TOOLS\RUX.
[[nodiscard]] std::string ProgramBasePath();
/// A file of the program's own data named after it (".TXT" for the manual): beside the
/// program, else in the ..\SHARE\RUX of an installed copy; the path beside the program when
/// neither exists.
[[nodiscard]] std::string ProgramDataFile(std::string_view extension);

/// Longest path kept of the program's own path and of the paths made from it.
inline constexpr std::size_t MaxProgramPath = 79;
