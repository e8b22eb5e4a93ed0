#pragma once
/// The broadcasts by which file windows, their panes, the application and the file commands
/// coordinate without holding references to each other.

#include <cstdint>

/// Broadcast to the desktop; the info is a std::string* that the frontmost file window's tree
/// fills with its focused directory (C: for a drive root).
inline constexpr std::uint16_t cmGetCurrentDir = 119;
inline constexpr std::uint16_t cmResortFiles = 3100;
inline constexpr std::uint16_t cmRescanFiles = 3101;
inline constexpr std::uint16_t cmFileTotals = 3102;
inline constexpr std::uint16_t cmDirFocused = 3103;
inline constexpr std::uint16_t cmTagChanged = 3104;
inline constexpr std::uint16_t cmDirChanged = 3200;
inline constexpr std::uint16_t cmFindFileWindow = 3300;
inline constexpr std::uint16_t cmHasCurrentFile = 3301;
inline constexpr std::uint16_t cmDropFiles = 4000;
