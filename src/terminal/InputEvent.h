#pragma once
/// The keyboard, mouse and resize events of the terminal, in DOS terms.

#include <cstdint>

namespace term {

/// Shift state bits, as the DOS keyboard flags give them.
inline constexpr std::uint8_t kbRightShift = 0x01;
inline constexpr std::uint8_t kbLeftShift = 0x02;
inline constexpr std::uint8_t kbCtrlShift = 0x04;
inline constexpr std::uint8_t kbAltShift = 0x08;

enum class InputKind { None, Key, MouseDown, MouseUp, MouseMove, MouseWheel, Resize };

/// One input event in DOS terms. Mouse coordinates are 0-based screen cells; Buttons is the
/// state after the event (bit 0 left, bit 1 right, bit 2 middle). The framework derives clicks,
/// double clicks and auto-repeat itself. A MouseWheel event says in Wheel which way the wheel
/// turned: -1 away from the user (up), 1 towards the user (down). A Resize event carries the new
/// width and height in X and Y; the screen buffer already has that size when it arrives.
struct InputEvent {
    InputKind Kind = InputKind::None;
    std::uint16_t KeyCode = 0; ///< scan code high byte, character low byte
    std::uint8_t Shift = 0;
    std::uint8_t Buttons = 0;
    int X = 0, Y = 0;
    std::int8_t Wheel = 0;
};

} // namespace term
