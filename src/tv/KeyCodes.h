/*
 * Defines 16-bit key codes as plain constants, so that a key can be compared or used in a switch
 * as one number. The high byte tells keys apart and the low byte holds the character, or zero
 * where the key yields none. The conversion functions compute with these values instead of listing
 * them, so the runs of letters, digits and their gaps must stay as they are.
 */
#pragma once
/// Key codes of the DOS keyboard (scan code high byte, character low byte) and hot-key helpers.

#include <cstdint>
#include <string>

// Shift state bits of KeyDown.ControlKeyState and Mouse.ControlKeyState.
inline constexpr std::uint8_t kbRightShift = 0x01;
inline constexpr std::uint8_t kbLeftShift = 0x02;
// A mask for either shift key: test it with & and compare with zero, since equality with 0x03
// would ask for both keys at once.
inline constexpr std::uint8_t kbShift = kbLeftShift | kbRightShift;
inline constexpr std::uint8_t kbCtrlShift = 0x04;
inline constexpr std::uint8_t kbAltShift = 0x08;

// Also the value GetAltCode answers when a character has no Alt key, so a failed conversion
// compares equal to it.
inline constexpr std::uint16_t kbNoKey = 0x0000;
// Reads as scan code 0x01 with character 0x1B.
inline constexpr std::uint16_t kbEsc = 0x011B;
// GetAltChar answers 0 for this one: its scan code 0x02 lies below 0x10, where the letter table
// begins.
inline constexpr std::uint16_t kbAltSpace = 0x0200;
// The four Ins and Del combinations have a zero low byte, so CtrlToArrow, which matches on that
// byte, passes them through unchanged.
inline constexpr std::uint16_t kbCtrlIns = 0x0400;
inline constexpr std::uint16_t kbShiftIns = 0x0500;
inline constexpr std::uint16_t kbCtrlDel = 0x0600;
inline constexpr std::uint16_t kbShiftDel = 0x0700;
// Shares scan code 0x0E with kbCtrlBack; only the low byte, 0x08 against 0x7F, separates the two,
// so compare the whole code and not the high byte alone.
inline constexpr std::uint16_t kbBack = 0x0E08;
inline constexpr std::uint16_t kbCtrlBack = 0x0E7F;
// The same key as kbTab, scan code 0x0F, but without a character: a test for character 9 finds
// kbTab and misses this one.
inline constexpr std::uint16_t kbShiftTab = 0x0F00;
inline constexpr std::uint16_t kbTab = 0x0F09;
// Enter carries character 0x0D and kbCtrlEnter 0x0A under the same scan code 0x1C. CtrlToArrow
// returns both as they are before it consults its table.
inline constexpr std::uint16_t kbEnter = 0x1C0D;
inline constexpr std::uint16_t kbCtrlEnter = 0x1C0A;
// An ordinary character key: the low byte 0x20 is the space itself.
inline constexpr std::uint16_t kbSpace = 0x3920;

// The Alt letters follow the keyboard rows and not the alphabet, so a range test from kbAltA to
// kbAltZ does not select the letters. Their low byte is zero, which GetAltChar requires.
inline constexpr std::uint16_t kbAltQ = 0x1000;
inline constexpr std::uint16_t kbAltW = 0x1100;
inline constexpr std::uint16_t kbAltE = 0x1200;
inline constexpr std::uint16_t kbAltR = 0x1300;
inline constexpr std::uint16_t kbAltT = 0x1400;
inline constexpr std::uint16_t kbAltY = 0x1500;
inline constexpr std::uint16_t kbAltU = 0x1600;
inline constexpr std::uint16_t kbAltI = 0x1700;
inline constexpr std::uint16_t kbAltO = 0x1800;
inline constexpr std::uint16_t kbAltP = 0x1900;
// The second row resumes at 0x1E after kbAltP at 0x19; the four codes between are filler bytes in
// the table of GetAltCode.
inline constexpr std::uint16_t kbAltA = 0x1E00;
inline constexpr std::uint16_t kbAltS = 0x1F00;
inline constexpr std::uint16_t kbAltD = 0x2000;
inline constexpr std::uint16_t kbAltF = 0x2100;
inline constexpr std::uint16_t kbAltG = 0x2200;
inline constexpr std::uint16_t kbAltH = 0x2300;
inline constexpr std::uint16_t kbAltJ = 0x2400;
inline constexpr std::uint16_t kbAltK = 0x2500;
inline constexpr std::uint16_t kbAltL = 0x2600;
// The third row starts at 0x2C, five codes after kbAltL at 0x26 are skipped as fillers.
inline constexpr std::uint16_t kbAltZ = 0x2C00;
inline constexpr std::uint16_t kbAltX = 0x2D00;
inline constexpr std::uint16_t kbAltC = 0x2E00;
inline constexpr std::uint16_t kbAltV = 0x2F00;
inline constexpr std::uint16_t kbAltB = 0x3000;
inline constexpr std::uint16_t kbAltN = 0x3100;
inline constexpr std::uint16_t kbAltM = 0x3200;

// F1 to F10 are consecutive, so the number of a key is the high byte minus 0x3A: 0x44 gives 10.
inline constexpr std::uint16_t kbF1 = 0x3B00;
inline constexpr std::uint16_t kbF2 = 0x3C00;
inline constexpr std::uint16_t kbF3 = 0x3D00;
inline constexpr std::uint16_t kbF4 = 0x3E00;
inline constexpr std::uint16_t kbF5 = 0x3F00;
inline constexpr std::uint16_t kbF6 = 0x4000;
inline constexpr std::uint16_t kbF7 = 0x4100;
inline constexpr std::uint16_t kbF8 = 0x4200;
inline constexpr std::uint16_t kbF9 = 0x4300;
inline constexpr std::uint16_t kbF10 = 0x4400;

// The cursor keys are not one unbroken run: 0x4A and 0x4E are the grey minus and plus, and 0x4C
// has no constant here. CtrlToArrow answers with codes from this group.
inline constexpr std::uint16_t kbHome = 0x4700;
inline constexpr std::uint16_t kbUp = 0x4800;
inline constexpr std::uint16_t kbPgUp = 0x4900;
// Unlike its neighbours it has a character, 0x2D, the minus sign; kbGrayPlus likewise carries
// 0x2B.
inline constexpr std::uint16_t kbGrayMinus = 0x4A2D;
inline constexpr std::uint16_t kbLeft = 0x4B00;
inline constexpr std::uint16_t kbRight = 0x4D00;
inline constexpr std::uint16_t kbGrayPlus = 0x4E2B;
inline constexpr std::uint16_t kbEnd = 0x4F00;
inline constexpr std::uint16_t kbDown = 0x5000;
inline constexpr std::uint16_t kbPgDn = 0x5100;
inline constexpr std::uint16_t kbIns = 0x5200;
inline constexpr std::uint16_t kbDel = 0x5300;

// Three runs of ten follow for Shift, Ctrl and Alt, each 0x0A after the one before: F3 is 0x56,
// 0x60 and 0x6A. The distance from plain F1 to this run is 0x19, so the plain keys do not fit the
// same step.
inline constexpr std::uint16_t kbShiftF1 = 0x5400;
inline constexpr std::uint16_t kbShiftF2 = 0x5500;
inline constexpr std::uint16_t kbShiftF3 = 0x5600;
inline constexpr std::uint16_t kbShiftF4 = 0x5700;
inline constexpr std::uint16_t kbShiftF5 = 0x5800;
inline constexpr std::uint16_t kbShiftF6 = 0x5900;
inline constexpr std::uint16_t kbShiftF7 = 0x5A00;
inline constexpr std::uint16_t kbShiftF8 = 0x5B00;
inline constexpr std::uint16_t kbShiftF9 = 0x5C00;
inline constexpr std::uint16_t kbShiftF10 = 0x5D00;
inline constexpr std::uint16_t kbCtrlF1 = 0x5E00;
inline constexpr std::uint16_t kbCtrlF2 = 0x5F00;
inline constexpr std::uint16_t kbCtrlF3 = 0x6000;
inline constexpr std::uint16_t kbCtrlF4 = 0x6100;
inline constexpr std::uint16_t kbCtrlF5 = 0x6200;
inline constexpr std::uint16_t kbCtrlF6 = 0x6300;
inline constexpr std::uint16_t kbCtrlF7 = 0x6400;
inline constexpr std::uint16_t kbCtrlF8 = 0x6500;
inline constexpr std::uint16_t kbCtrlF9 = 0x6600;
inline constexpr std::uint16_t kbCtrlF10 = 0x6700;
inline constexpr std::uint16_t kbAltF1 = 0x6800;
inline constexpr std::uint16_t kbAltF2 = 0x6900;
inline constexpr std::uint16_t kbAltF3 = 0x6A00;
inline constexpr std::uint16_t kbAltF4 = 0x6B00;
inline constexpr std::uint16_t kbAltF5 = 0x6C00;
inline constexpr std::uint16_t kbAltF6 = 0x6D00;
inline constexpr std::uint16_t kbAltF7 = 0x6E00;
inline constexpr std::uint16_t kbAltF8 = 0x6F00;
inline constexpr std::uint16_t kbAltF9 = 0x7000;
inline constexpr std::uint16_t kbAltF10 = 0x7100;

inline constexpr std::uint16_t kbCtrlPrtSc = 0x7200;
// These Ctrl codes are in an order of their own, with kbCtrlPgUp apart at 0x84, so they cannot be
// derived from the plain cursor keys by adding a constant.
inline constexpr std::uint16_t kbCtrlLeft = 0x7300;
inline constexpr std::uint16_t kbCtrlRight = 0x7400;
inline constexpr std::uint16_t kbCtrlEnd = 0x7500;
inline constexpr std::uint16_t kbCtrlPgDn = 0x7600;
inline constexpr std::uint16_t kbCtrlHome = 0x7700;
// GetAltCode adds the digit's distance from 1 to 0x78, so these must stay consecutive: 5 gives
// 0x7C00.
inline constexpr std::uint16_t kbAlt1 = 0x7800;
inline constexpr std::uint16_t kbAlt2 = 0x7900;
inline constexpr std::uint16_t kbAlt3 = 0x7A00;
inline constexpr std::uint16_t kbAlt4 = 0x7B00;
inline constexpr std::uint16_t kbAlt5 = 0x7C00;
inline constexpr std::uint16_t kbAlt6 = 0x7D00;
inline constexpr std::uint16_t kbAlt7 = 0x7E00;
inline constexpr std::uint16_t kbAlt8 = 0x7F00;
inline constexpr std::uint16_t kbAlt9 = 0x8000;
// Zero follows nine, as on the keyboard row, and therefore has a branch of its own in both
// conversions.
inline constexpr std::uint16_t kbAlt0 = 0x8100;
// Lies past the digits and past the letter table, so GetAltChar answers 0 for it and for
// kbAltEqual.
inline constexpr std::uint16_t kbAltMinus = 0x8200;
inline constexpr std::uint16_t kbAltEqual = 0x8300;
inline constexpr std::uint16_t kbCtrlPgUp = 0x8400;

/// The key code of Alt with a letter or digit (either case), or 0.
[[nodiscard]] std::uint16_t GetAltCode(char c);
/// The upper-case letter or digit of an Alt key code, or 0.
[[nodiscard]] char GetAltChar(std::uint16_t keyCode);
/// Turns the WordStar control keys (Ctrl+S, D, E, X, A, F, G, V, H, R, C) into the arrow keys.
[[nodiscard]] std::uint16_t CtrlToArrow(std::uint16_t keyCode);
/// The upper-cased character after the first ~ of a text, or 0.
[[nodiscard]] char HotKey(const std::string& text);
