#pragma once
/// The system's command numbers, shared by the resources, the application object and the views
/// that handle them, and the two broadcasts of the status boxes. The file windows' broadcasts
/// are in filewin/protocol/Broadcasts.h.

#include <cstdint>

// Commands of the menus and the status line.
inline constexpr std::uint16_t cmNewWindow = 100;
inline constexpr std::uint16_t cmShell = 101;
inline constexpr std::uint16_t cmExecute = 103;
inline constexpr std::uint16_t cmViewHex = 104;
inline constexpr std::uint16_t cmViewDecoded = 105;
inline constexpr std::uint16_t cmViewText = 106;
inline constexpr std::uint16_t cmRecodeFile = 107;
inline constexpr std::uint16_t cmAssociate = 108;
inline constexpr std::uint16_t cmRecodeGroup = 109;
inline constexpr std::uint16_t cmCopyDecode = 110;
inline constexpr std::uint16_t cmDelete = 112;
inline constexpr std::uint16_t cmRename = 113;
/// Part of the file command set although no view handles it.
inline constexpr std::uint16_t cmUnusedFileCommand = 114;
inline constexpr std::uint16_t cmReverseTags = 115;
inline constexpr std::uint16_t cmClearTags = 116;
inline constexpr std::uint16_t cmTagWildcard = 117;
inline constexpr std::uint16_t cmExitToDir = 118;
inline constexpr std::uint16_t cmSearch = 120;
inline constexpr std::uint16_t cmDisplayPrefs = 123;
inline constexpr std::uint16_t cmSaveConfig = 124;
inline constexpr std::uint16_t cmAbout = 126;
inline constexpr std::uint16_t cmManual = 127;
inline constexpr std::uint16_t cmViewLog = 128;
inline constexpr std::uint16_t cmUndoRecoding = 140;
inline constexpr std::uint16_t cmRecodingHistory = 141;
inline constexpr std::uint16_t cmUndoSettings = 142;
inline constexpr std::uint16_t cmDetectCode = 130;

/// The Cancel button of a search window: stops the search and keeps what it found.
inline constexpr std::uint16_t cmStopSearch = 4101;

// The broadcasts of the status and progress boxes: redraw the line, advance the bar.
inline constexpr std::uint16_t cmStatusRedraw = 3000;
inline constexpr std::uint16_t cmProgressAdd = 12002;

/// The stream type of the hint status line.
inline constexpr std::uint16_t HintStatusLineStreamType = 100;
