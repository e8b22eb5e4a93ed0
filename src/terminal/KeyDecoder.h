#pragma once
/// Turns what a terminal sends (bytes, or keys that curses already recognised) into DOS key
/// codes and mouse events. Pure: the caller gives the time, so tests need no waiting.

#include "terminal/InputEvent.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace term {

/// Keys that reach the decoder already named (curses decodes them from terminfo).
enum class NamedKey {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    Tab,
    BackSpace,
    Enter,
    Esc,
    F1, // F2..F12 follow in order
    F12 = F1 + 11,
};

/// Modifier bits as the xterm modifier parameter gives them, less one.
inline constexpr int ModShift = 1;
inline constexpr int ModAlt = 2;
inline constexpr int ModCtrl = 4;

class KeyDecoder {
public:
    /// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
    static constexpr std::int64_t EscapeDelayMs = 25;

    /// Bytes as the terminal sent them, UTF-8 for characters beyond ASCII.
    void Feed(std::string_view bytes, std::int64_t nowMs);
    /// One character (curses gives wide characters one by one).
    void FeedChar(char32_t ch, std::int64_t nowMs);
    /// A key curses decoded; a pending ESC before it makes it an Alt key.
    void FeedKey(NamedKey key, int mods, std::int64_t nowMs);
    /// A function key as curses numbers them: 1..12 plain, +12 Shift, +24 Ctrl,
    /// +36 Ctrl+Shift, +48 Alt.
    void FeedFunctionKey(int number, std::int64_t nowMs);

    /// The next decoded event; an ESC that waited out the delay is given as Esc here.
    bool Next(InputEvent& ev, std::int64_t nowMs);
    /// When a pending ESC or sequence times out; -1 when nothing is pending.
    [[nodiscard]] std::int64_t Deadline() const;
    [[nodiscard]] bool HasEvent() const { return !Out.empty(); }
    /// Forgets pending bytes and events (the type-ahead was discarded).
    void Reset();

    /// What the terminal's BackSpace sends. With one of DEL and ^H known to be BackSpace the
    /// other is Ctrl+BackSpace; when the terminal's description and its tty disagree, both are
    /// BackSpace (Ctrl+BackSpace then comes only in the extended-key forms).
    enum class BackspaceSends { Del, CtrlH, Either };
    BackspaceSends Backspace = BackspaceSends::Del;

    /// The DOS key code of a named key with modifiers.
    static std::uint16_t NamedKeyCode(NamedKey key, int mods);
    /// The DOS key code of a character typed with modifiers (US layout scan codes).
    static std::uint16_t CharKeyCode(char32_t ch, int mods);

private:
    enum class State { Ground, Esc, Csi, Ss3, Utf8 };

    void Byte(std::uint8_t b, std::int64_t nowMs);
    void Char(char32_t ch, int mods);
    void Key(std::uint16_t code, int mods);
    void TimeOut();
    /// The arrows, Home, End and F1..F4 that CSI and SS3 sequences share; false for others.
    bool LetterKey(char final, int mods);
    void FinishCsi(char final);
    void FinishSs3(char final);
    void Mouse(char final);

    std::deque<InputEvent> Out;
    State St = State::Ground;
    std::string Seq; // parameters and intermediates of the sequence being read
    std::int64_t LastByteMs = 0;
    char32_t Utf8Value = 0;
    int Utf8Left = 0;
    bool Utf8AfterEsc = false;
    std::uint8_t Buttons = 0;
};

} // namespace term
