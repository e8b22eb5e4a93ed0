#pragma once
// What the signal handlers and the exit hook need to give the terminal back: kept outside
// curses because a handler may run in the middle of a curses call.

#include <string_view>

#include <termios.h>

namespace term {

class TerminalRestore {
public:
    /// Remembers how to undo our modes and installs the handlers for fatal and ending signals.
    static void Arm(int fd, const termios& original, std::string_view offSequence);
    /// The terminal is ours no more (normal end, or a child program has it): handlers go.
    static void Disarm();
};

} // namespace term
