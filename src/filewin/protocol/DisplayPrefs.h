#pragma once
/// The display preferences shared by every file list, and the attribute filter derived from them.

#include "tv/TStr.h"

#include <cstdint>
#include <string>
#include <string_view>

// Sort keys and directions of the preferences.
inline constexpr std::uint16_t skName = 0;
inline constexpr std::uint16_t skExtension = 1;
inline constexpr std::uint16_t skSize = 2;
inline constexpr std::uint16_t skDateTime = 3;
inline constexpr std::uint16_t sdAscending = 0;
inline constexpr std::uint16_t sdDescending = 1;
// Display case.
inline constexpr std::uint16_t dcLower = 0;
inline constexpr std::uint16_t dcUpper = 1;
// Display field bits.
inline constexpr std::uint16_t dfSize = 0x0001;
inline constexpr std::uint16_t dfDate = 0x0002;
inline constexpr std::uint16_t dfTime = 0x0004;
inline constexpr std::uint16_t dfAttr = 0x0008;
/// The host's own names in the lists, the delete question, the search hits and the viewer
/// titles instead of the DOS names. The fields word starts as 0x00FF, so this bit is on for a
/// new configuration and for every configuration saved before it had a meaning.
inline constexpr std::uint16_t dfLongNames = 0x0010;

/// The record in the order the preferences dialog and the configuration file use it.
struct TDisplayPrefs {
    TStr<12> Mask{"*.*"};
    std::uint16_t ShowHidden = 0;
    std::uint16_t SortKey = skName;
    std::uint16_t SortDirection = sdAscending;
    std::uint16_t DisplayCase = dcLower;
    std::uint16_t DisplayFields = 0x00FF;
};

extern TDisplayPrefs DisplayPrefs;
/// Directory and volume label always; hidden and system too unless the preferences show them.
extern std::uint16_t ExcludeAttr;
/// 0x0100 while the 43/50-line mode is on; stored with the display preferences.
extern std::uint16_t ScreenLinesFlag;

/// True while the preferences ask for the host's long names.
[[nodiscard]] bool LongNamesShown();
/// A DOS path as the user sees it: with the host's long names while they are shown
/// (T:\texts\a rather long name.txt), else as it is.
[[nodiscard]] std::string ShownPath(std::string_view dosPath);

/// Derives ExcludeAttr from DisplayPrefs.ShowHidden again; call after ShowHidden was set.
void SetExcludeAttr();
/// Back to the initial values (tests, a missing configuration).
void ResetDisplayPrefs();
