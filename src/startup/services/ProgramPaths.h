#pragma once
/// Where the program finds its files: the code tables, the decoded copies, its own base name.

#include "dos/OwnFiles.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

/// Where the program's own files go: beside it, as a portable copy keeps them, or in the
/// user's directories, as an installed copy whose directory it may not write must.
enum class OwnFilePlace { AsTheProgramDirAllows, BesideTheProgram, UserDir };

/// A file the program writes for itself, named after it: ProgramBasePath and the extension
/// when its directory is writable, else the same name in the user's directory of that kind
/// (RUX.LOG in ~/.local/state/rux), made when missing. Empty when there is no place; `problem`
/// then says where and why.
[[nodiscard]] std::string OwnFileToWrite(dos::UserDir kind, std::string_view extension,
                                         std::string& problem,
                                         OwnFilePlace place = OwnFilePlace::AsTheProgramDirAllows);
/// Where such a file is read from, most wanted first: an installed copy reads the user's one
/// first, then the one beside the program; a portable copy only the one beside it.
[[nodiscard]] std::vector<std::string>
OwnFilesToRead(dos::UserDir kind, std::string_view extension,
               OwnFilePlace place = OwnFilePlace::AsTheProgramDirAllows);

/// Longest path kept of the program's own path and of the paths made from it.
inline constexpr std::size_t MaxProgramPath = 79;
