#pragma once
/// Message boxes: a dialog with a text and up to four buttons, run modally on the desktop.
/// A \r (or \n) in the text breaks the line; a line starting with character 3 is centred.

#include "tv/Objects.h"

#include <cstdint>
#include <string>

// Message box classes (the title).
inline constexpr std::uint16_t mfWarning = 0x0000;
inline constexpr std::uint16_t mfError = 0x0001;
inline constexpr std::uint16_t mfInformation = 0x0002;
inline constexpr std::uint16_t mfConfirmation = 0x0003;
/// Run in the application instead of the desktop.
inline constexpr std::uint16_t mfInsertInApp = 0x0080;

// Button flags.
inline constexpr std::uint16_t mfYesButton = 0x0100;
inline constexpr std::uint16_t mfNoButton = 0x0200;
inline constexpr std::uint16_t mfOKButton = 0x0400;
inline constexpr std::uint16_t mfCancelButton = 0x0800;
inline constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;

/// Shows the text as it is (no formatting); answers cmYes, cmNo, cmOK or cmCancel (Esc).
std::uint16_t MessageBox(const std::string& msg, std::uint16_t options);
/// printf-like: the format and its arguments make the text.
std::uint16_t MessageBox(std::uint16_t options, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
/// The same in a box of the given bounds (the others use 40 x 9 centred on the desktop).
std::uint16_t MessageBoxRect(const TRect& r, const std::string& msg, std::uint16_t options);
std::uint16_t MessageBoxRect(const TRect& r, std::uint16_t options, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
