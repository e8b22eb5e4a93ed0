#pragma once
/// The configuration file beside the program: the display preferences, the screen-lines flag,
/// a spare string, the application's palette and the associations.

#include <string>

inline constexpr char ConfigHeader[] = "RUX30 Configuration File";

/// The program's base path followed by ".CFG".
[[nodiscard]] std::string ConfigFileName();

/// cmSaveConfig: writes the file; a file that cannot be created is reported with its status.
void SaveConfig(const std::string& fileName = ConfigFileName());
/// Reads the file at start: a missing file changes nothing silently; a file with another
/// header or damaged blocks (ReadConfigRecord) is refused with a message and changes nothing.
void LoadConfig(const std::string& fileName = ConfigFileName());

/// The undo store's limits alone, for the command-line modes, which have no interface: a
/// missing or damaged file leaves the limits as they are, silently.
void LoadUndoLimits(const std::string& fileName = ConfigFileName());

/// The spare string kept in the file and written back unchanged.
extern std::string ConfigSpare;
