#pragma once
/// The one event record of the framework and its classes.

#include "tv/Objects.h"

#include <cstdint>

inline constexpr std::uint16_t evNothing = 0x0000;
inline constexpr std::uint16_t evMouseDown = 0x0001;
inline constexpr std::uint16_t evMouseUp = 0x0002;
inline constexpr std::uint16_t evMouseMove = 0x0004;
inline constexpr std::uint16_t evMouseAuto = 0x0008;
inline constexpr std::uint16_t evKeyDown = 0x0010;
inline constexpr std::uint16_t evCommand = 0x0100;
inline constexpr std::uint16_t evBroadcast = 0x0200;
/// The wheel turned over a view; Mouse.Wheel says which way. It goes, like the other mouse
/// events, to the view under the pointer.
inline constexpr std::uint16_t evMouseWheel = 0x0020;
/// The system's own class: one per idle pass, for deferred work.
inline constexpr std::uint16_t evIdleTick = 0x0400;

inline constexpr std::uint16_t evMouse = 0x002F;
inline constexpr std::uint16_t evKeyboard = 0x0010;
inline constexpr std::uint16_t evMessage = 0xFF00;

inline constexpr std::uint8_t mbLeftButton = 0x01;
inline constexpr std::uint8_t mbRightButton = 0x02;

/// Mouse flags of an event.
inline constexpr std::uint8_t meMouseMoved = 0x01;
inline constexpr std::uint8_t meDoubleClick = 0x02;

/// Which way the wheel of an evMouseWheel turned.
inline constexpr std::uint8_t mwUp = 0x01;
inline constexpr std::uint8_t mwDown = 0x02;
/// Lines one turn of the wheel scrolls.
inline constexpr int WheelLines = 3;

struct MouseEventType {
    TPoint Where;
    std::uint8_t EventFlags = 0;
    std::uint8_t ControlKeyState = 0;
    std::uint8_t Buttons = 0;
    std::uint8_t Wheel = 0; ///< mwUp or mwDown for evMouseWheel
};

struct KeyDownEvent {
    std::uint16_t KeyCode = 0; ///< scan code high byte, character low byte
    std::uint8_t ControlKeyState = 0;
    [[nodiscard]] std::uint8_t CharCode() const {
        return static_cast<std::uint8_t>(KeyCode & 0xFF);
    }
    [[nodiscard]] std::uint8_t ScanCode() const { return static_cast<std::uint8_t>(KeyCode >> 8); }
};

struct MessageEvent {
    std::uint16_t Command = 0;
    void* InfoPtr = nullptr;
    std::intptr_t InfoLong = 0; ///< the info field read as a number (cmProgressAdd)
};

struct TEvent {
    std::uint16_t What = evNothing;
    MouseEventType Mouse;
    KeyDownEvent KeyDown;
    MessageEvent Message;
};
