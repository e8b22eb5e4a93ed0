#pragma once
/// The configuration file: the display preferences, the screen-lines flag, a spare string, the
/// application's palette and the associations. It lies beside the program, or, for an
/// installed copy, in the user's configuration directory (~/.config/rux/RUX.CFG).

#include <string>

inline constexpr char ConfigHeader[] = "RUX30 Configuration File";

/// cmSaveConfig: writes the file; one that cannot be written is reported with its path and the
/// reason.
void SaveConfig(const std::string& fileName);
/// Reads the file at start: a missing file changes nothing silently; a file with another
/// header or damaged blocks (ReadConfigRecord) is refused with a message and changes nothing.
void LoadConfig(const std::string& fileName);
/// The program's own configuration: saved where the program keeps its files, read from the
/// first of the user's and the program's files that exists.
void SaveProgramConfig();
void LoadProgramConfig();

/// The undo store's limits alone, from the program's own configuration, for the command-line
/// modes, which have no interface: a missing or damaged file leaves them as they are, silently.
void LoadUndoLimits();

/// The spare string kept in the file and written back unchanged.
extern std::string ConfigSpare;
