/*
 * Gives commands and broadcasts one shared set of 16-bit numbers, the type of
 * MessageEvent::Command. The event's What field (evCommand or evBroadcast) tells the two classes
 * apart, while the number tells what is meant. Every number here is at most 62, so each lies in
 * the range that can be disabled.
 */
#pragma once
/// The framework's command numbers. Commands 0 to 255 can be disabled; others are always enabled.

#include <cstdint>

// Zero is also what a default MessageEvent holds in Command, so only What shows whether a message
// is really present.
inline constexpr std::uint16_t cmValid = 0;
inline constexpr std::uint16_t cmQuit = 1;
inline constexpr std::uint16_t cmError = 2;
inline constexpr std::uint16_t cmMenu = 3;
inline constexpr std::uint16_t cmClose = 4;
inline constexpr std::uint16_t cmZoom = 5;
inline constexpr std::uint16_t cmResize = 6;
inline constexpr std::uint16_t cmNext = 7;
inline constexpr std::uint16_t cmPrev = 8;
inline constexpr std::uint16_t cmHelp = 9;
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;
inline constexpr std::uint16_t cmDefault = 14;
// The numbers are grouped with gaps: this group starts at 20, and 15 to 19 are not used in this
// list.
inline constexpr std::uint16_t cmCut = 20;
inline constexpr std::uint16_t cmCopy = 21;
inline constexpr std::uint16_t cmPaste = 22;
inline constexpr std::uint16_t cmUndo = 23;
inline constexpr std::uint16_t cmClear = 24;
inline constexpr std::uint16_t cmTile = 25;
inline constexpr std::uint16_t cmCascade = 26;
inline constexpr std::uint16_t cmNew = 30;
inline constexpr std::uint16_t cmOpen = 31;
inline constexpr std::uint16_t cmSave = 32;
inline constexpr std::uint16_t cmSaveAs = 33;
inline constexpr std::uint16_t cmSaveAll = 34;
inline constexpr std::uint16_t cmChDir = 35;
inline constexpr std::uint16_t cmDosShell = 36;
inline constexpr std::uint16_t cmCloseAll = 37;

// Broadcasts.
inline constexpr std::uint16_t cmReceivedFocus = 50;
inline constexpr std::uint16_t cmReleasedFocus = 51;
inline constexpr std::uint16_t cmCommandSetChanged = 52;
inline constexpr std::uint16_t cmScrollBarChanged = 53;
inline constexpr std::uint16_t cmScrollBarClicked = 54;
/// Info: the window number (InfoLong).
inline constexpr std::uint16_t cmSelectWindowNum = 55;
inline constexpr std::uint16_t cmListItemSelected = 56;
// Numbering resumes at 60 after 56; a new number must differ from those of both commands and
// broadcasts.
inline constexpr std::uint16_t cmRecordHistory = 60;
inline constexpr std::uint16_t cmGrabDefault = 61;
inline constexpr std::uint16_t cmReleaseDefault = 62;
