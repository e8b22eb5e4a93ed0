/*
 * Numbers the program's messages with 16-bit keys, the same width as the Key member of StringDef,
 * so a table row and a lookup can use one constant.
 */
#pragma once
/// The keys of the Strings resource's messages. The hints are keyed by their commands and help
/// contexts instead.

#include <cstdint>

inline constexpr std::uint16_t strNoFiles = 10000;
inline constexpr std::uint16_t strPleaseWait = 10001;
inline constexpr std::uint16_t strSameName = 10002;
inline constexpr std::uint16_t strRenameError = 10003;
inline constexpr std::uint16_t strSetAttrError = 10004;
inline constexpr std::uint16_t strNoAssociation = 10005;
inline constexpr std::uint16_t strPressAnyKey = 10006;
inline constexpr std::uint16_t strExecError = 10007;
inline constexpr std::uint16_t strExitCode = 10008;
// The numbering has gaps: 10008 is followed by 10011 here, and 10016 by 10021 further down. Code
// that counts from the first key to the last would meet numbers that have no constant.
inline constexpr std::uint16_t strNoDrives = 10011;
inline constexpr std::uint16_t strAccessError = 10012;
inline constexpr std::uint16_t strReadOnlyNote = 10013;
inline constexpr std::uint16_t strDeleteError = 10014;
inline constexpr std::uint16_t strDeleting = 10015;
inline constexpr std::uint16_t strReadAttrError = 10016;
inline constexpr std::uint16_t strConfigWriteError = 10021;
inline constexpr std::uint16_t strConfigInvalid = 10022;
inline constexpr std::uint16_t strReading = 10023;
inline constexpr std::uint16_t strWriting = 10024;
inline constexpr std::uint16_t strScanningDrive = 10025;
