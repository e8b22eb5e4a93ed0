#pragma once
/// Where the program finds its files: the code tables, the decoded copies, its own base name.

#include <cstddef>
#include <string>

/// The directory of the code-table files, ending in a backslash, or empty.
[[nodiscard]] const std::string& DataDir();
/// The program's directory, or the last "//dir" parameter followed by a backslash.
void SetDataDir();

/// TEMP with one backslash appended, or empty when TEMP is unset or empty.
[[nodiscard]] const std::string& TempDir();
void InitTempDir();

/// The program's directory and name without extension, such as C:\TOOLS\RUX.
[[nodiscard]] std::string ProgramBasePath();

/// Longest path kept of the program's own path and of the paths made from it.
inline constexpr std::size_t MaxProgramPath = 79;
