#pragma once
/// Small text routines shared by the file list, the dialogs, the viewers and the clock: number
/// texts, in-place case changes, and the date, time and attribute columns of a file.

#include <cstdint>
#include <string>

/// Plain decimal, a minus sign for negative values.
[[nodiscard]] std::string LongToText(std::int32_t value);

/// Letters a to z become capitals; every other byte, Cyrillic letters included, stays.
void UpCaseStr(std::string& text);
/// Letters A to Z become small; every other byte, Cyrillic capitals included, stays.
void LowCaseStr(std::string& text);

enum class ZeroFill { No, Yes };

/// The number right-aligned in two characters (only the first two of a longer number); with
/// zero fill a leading blank becomes "0".
[[nodiscard]] std::string TwoDigitText(std::uint16_t value, ZeroFill fill);
/// The number right-aligned in four characters (only the first four of a longer number).
[[nodiscard]] std::string FourDigitText(std::uint16_t value);

// Flags of FileTimeText.
inline constexpr std::uint8_t ftDate = 0x01;
inline constexpr std::uint8_t ftTime = 0x02;

/// The date (" 3-07-96") and/or the time ("09:05:08") of a packed DOS date-time, one blank
/// between them; empty when neither flag is set.
[[nodiscard]] std::string FileTimeText(std::uint32_t packedTime, std::uint8_t flags);

/// Four characters "ARSH" for archive, read-only, system and hidden; an absent flag is the
/// middle dot (byte 250).
[[nodiscard]] std::string AttrText(std::uint8_t attr);
