/*
 * Feeds the key decoder raw terminal bytes, named keys and characters, and checks the DOS key
 * codes, shift states and mouse events that come out. Feed and Next take the time in milliseconds
 * as an argument, so the Escape delay is tested without sleeping. The tables go through Keys or
 * DecodeAll, which ask for events as of the end of the delay. Tests about timing call Feed and
 * Next directly with chosen times.
 */
#include "terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using term::InputEvent;
using term::InputKind;
using term::KeyDecoder;

// Everything the decoder yields for input that arrived at once, after the Escape delay passed.
std::vector<InputEvent> DecodeAll(KeyDecoder& d, std::int64_t now) {
    std::vector<InputEvent> out;
    InputEvent ev;
    // Asking at the end of the delay settles a trailing ESC or an unfinished sequence, which Next
    // would otherwise hold back.
    while (d.Next(ev, now + KeyDecoder::EscapeDelayMs))
        out.push_back(ev);
    return out;
}

// Each call uses a fresh decoder, so bytes left over from one case cannot reach the next.
std::vector<std::uint16_t>
Keys(std::string_view bytes,
     KeyDecoder::BackspaceSends backspace = KeyDecoder::BackspaceSends::Del) {
    KeyDecoder d;
    d.Backspace = backspace;
    d.Feed(bytes, 1000);
    std::vector<std::uint16_t> codes;
    for (const InputEvent& ev : DecodeAll(d, 1000)) {
        EXPECT_EQ(ev.Kind, InputKind::Key);
        codes.push_back(ev.KeyCode);
    }
    return codes;
}

struct KeyCase {
    const char* Name;
    std::string_view Bytes;
    std::uint16_t Code;
};

// A code holds the scan code in its high byte and the character in its low byte. The letter a is
// 0x1E61, Ctrl+A keeps the key as 0x1E01, and keys without a character, such as F1, end in 00. A
// character with no key on the layout has a zero high byte instead, as in 0x00F3.
TEST(KeyDecoder, SequencesGiveTheirDosKeyCodes) {
    // Some literals are split after \x1b because a hex escape takes in every hex digit that
    // follows, so an adjoining c or 1 would become part of it. The letter x is no hex digit and
    // needs no split.
    const KeyCase cases[] = {
        {"F1 SS3", "\x1bOP", 0x3B00},
        {"F4 SS3", "\x1bOS", 0x3E00},
        {"F5", "\x1b[15~", 0x3F00},
        {"F10", "\x1b[21~", 0x4400},
        {"F1 linux console", "\x1b[[A", 0x3B00},
        {"Shift+F3", "\x1b[1;2R", 0x5600},
        {"Shift+F6", "\x1b[17;2~", 0x5900},
        {"Ctrl+F3", "\x1b[1;5R", 0x6000},
        {"Ctrl+F5", "\x1b[15;5~", 0x6200},
        {"Alt+F3", "\x1b[1;3R", 0x6A00},
        {"Alt+F4", "\x1b[1;3S", 0x6B00},
        {"Alt+F7", "\x1b[18;3~", 0x6E00},
        {"Shift+F1 old SS3", "\x1bO2P", 0x5400},
        {"Enter", "\r", 0x1C0D},
        {"Ctrl+Enter LF", "\n", 0x1C0A},
        {"Ctrl+Enter CSI u", "\x1b[13;5u", 0x1C0A},
        {"Ctrl+Enter modifyOtherKeys", "\x1b[27;5;13~", 0x1C0A},
        {"BackSpace DEL", "\x7f", 0x0E08},
        {"Ctrl+BackSpace ^H", "\x08", 0x0E7F},
        {"Ctrl+BackSpace CSI u", "\x1b[127;5u", 0x0E7F},
        {"Ctrl+BackSpace modifyOtherKeys", "\x1b[27;5;127~", 0x0E7F},
        {"Grey minus", "\x1bOm", 0x4A2D},
        {"Grey plus", "\x1bOk", 0x4E2B},
        {"Grey star", "\x1bOj", 0x372A},
        {"Keypad enter", "\x1bOM", 0x1C0D},
        {"Keypad 7", "\x1bOw", 0x4737},
        {"Main minus", "-", 0x0C2D},
        {"Main plus", "+", 0x0D2B},
        {"Del", "\x1b[3~", 0x5300},
        {"Ins", "\x1b[2~", 0x5200},
        {"Shift+Del", "\x1b[3;2~", 0x0700},
        {"Ctrl+Ins", "\x1b[2;5~", 0x0400},
        {"Tab", "\t", 0x0F09},
        {"Shift+Tab", "\x1b[Z", 0x0F00},
        {"Up", "\x1b[A", 0x4800},
        {"Down SS3", "\x1bOB", 0x5000},
        {"Left", "\x1b[D", 0x4B00},
        {"Right", "\x1b[C", 0x4D00},
        {"Home CSI H", "\x1b[H", 0x4700},
        {"Home SS3", "\x1bOH", 0x4700},
        {"Home tilde", "\x1b[1~", 0x4700},
        {"End CSI F", "\x1b[F", 0x4F00},
        {"End tilde", "\x1b[4~", 0x4F00},
        {"End rxvt", "\x1b[8~", 0x4F00},
        {"PgUp", "\x1b[5~", 0x4900},
        {"PgDn", "\x1b[6~", 0x5100},
        {"Ctrl+PgUp", "\x1b[5;5~", 0x8400},
        {"Ctrl+PgDn", "\x1b[6;5~", 0x7600},
        {"Ctrl+Left", "\x1b[1;5D", 0x7300},
        {"Ctrl+Right", "\x1b[1;5C", 0x7400},
        {"Alt+X", "\x1bx", 0x2D00},
        {"Alt+C",
         "\x1b"
         "c",
         0x2E00},
        {"Alt+Shift+C",
         "\x1b"
         "C",
         0x2E00},
        {"Alt+Space", "\x1b ", 0x0200},
        {"Alt+1",
         "\x1b"
         "1",
         0x7800},
        {"Alt+0",
         "\x1b"
         "0",
         0x8100},
        {"Alt+Cyrillic che is Alt+X", "\x1b\xd1\x87", 0x2D00},
        {"Alt+Cyrillic ES is Alt+C", "\x1b\xd0\xa1", 0x2E00},
        {"Alt+BackSpace", "\x1b\x7f", 0x0E00},
        {"Lone Esc", "\x1b", 0x011B},
        {"Ctrl+A", "\x01", 0x1E01},
        {"Ctrl+C", "\x03", 0x2E03},
        {"Ctrl+Z", "\x1a", 0x2C1A},
        {"Ctrl+Backslash", "\x1c", 0x2B1C},
        {"a", "a", 0x1E61},
        {"Z", "Z", 0x2C5A},
        {"digit 5", "5", 0x0635},
        {"space", " ", 0x3920},
        {"question mark", "?", 0x353F},
        {"backslash", "\\", 0x2B5C},
        {"Cyrillic A is cp866 0x80 on the F key", "\xd0\x90", 0x2180},
        {"Cyrillic ya is cp866 0xEF", "\xd1\x8f", 0x2CEF},
        {"Cyrillic yo is cp866 0xF1", "\xd1\x91", 0x29F1},
        {"Ukrainian ie is cp866 0xF3 with no key", "\xd1\x94", 0x00F3},
    };
    // Comparing with a vector of one code also fails if a sequence leaves extra keys behind.
    for (const KeyCase& c : cases)
        EXPECT_EQ(Keys(c.Bytes), std::vector<std::uint16_t>{c.Code}) << c.Name;
}

TEST(KeyDecoder, ModifiersReachTheShiftState) {
    // The modifier in a sequence is one plus a sum of Shift 1, Alt 2 and Ctrl 4. So 2 is Shift, 5
    // is Ctrl, and 7 is 1 + 2 + 4, Ctrl with Alt. Plain bytes carry it too: 0x03 reports Ctrl, and
    // an ESC prefix reports Alt.
    const struct {
        std::string_view Bytes;
        std::uint8_t Shift;
    } cases[] = {
        {"\x1b[1;2A", term::kbLeftShift},
        {"\x1b[1;5D", term::kbCtrlShift},
        {"\x1bx", term::kbAltShift},
        {"\x03", term::kbCtrlShift},
        {"\x1b[Z", term::kbLeftShift},
        {"\x1b[13;5u", term::kbCtrlShift},
        {"a", 0},
        {"\x1b[1;7C", term::kbCtrlShift | term::kbAltShift},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        d.Feed(c.Bytes, 0);
        const auto events = DecodeAll(d, 0);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Shift, c.Shift) << testing::PrintToString(std::string(c.Bytes));
    }
}

TEST(KeyDecoder, BackSpaceIsWhicheverOfDelAndCtrlHTheTerminalSends) {
    using Sends = KeyDecoder::BackspaceSends;
    const struct {
        Sends Backspace;
        std::uint16_t Del, CtrlH;
    } cases[] = {
        {Sends::Del, 0x0E08, 0x0E7F},
        {Sends::CtrlH, 0x0E7F, 0x0E08},
        // A vt100 description in a terminal whose tty erases with DEL: both are BackSpace, so
        // that neither clears the tags by surprise.
        {Sends::Either, 0x0E08, 0x0E08},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keys("\x7f", c.Backspace), std::vector<std::uint16_t>{c.Del});
        EXPECT_EQ(Keys("\x08", c.Backspace), std::vector<std::uint16_t>{c.CtrlH});
        // This sequence names Ctrl+BackSpace outright, so the setting must not change it.
        EXPECT_EQ(Keys("\x1b[127;5u", c.Backspace), std::vector<std::uint16_t>{0x0E7F});
    }
}

// The byte 0xD0 opens a two-byte character, but b cannot continue it. The lead byte is dropped and
// b must still be typed.
TEST(KeyDecoder, CharactersThatCodePage866LacksAreDropped) {
    // A euro sign, a CJK character and a broken UTF-8 sequence around two letters.
    EXPECT_EQ(Keys("\xe2\x82\xac"
                   "a\xe4\xb8\xad\xff\xd0"
                   "b"),
              (std::vector<std::uint16_t>{0x1E61, 0x3062}));
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
    EXPECT_EQ(Keys("ab\x1b[A\x1bOm\r\x1bx"),
              (std::vector<std::uint16_t>{0x1E61, 0x3062, 0x4800, 0x4A2D, 0x1C0D, 0x2D00}));
    // The second ESC does not turn the first into an Alt prefix; both are the Esc key.
    EXPECT_EQ(Keys("\x1b\x1b"), (std::vector<std::uint16_t>{0x011B, 0x011B}));
    // A new ESC breaks off the one before it. ESC O is also what Alt+O sends, so it is typed as
    // 0x1800, while ESC [1; can be no key and is dropped. In both cases the arrow that follows
    // survives.
    EXPECT_EQ(Keys("\x1bO\x1b[A"), (std::vector<std::uint16_t>{0x1800, 0x4800}));
    EXPECT_EQ(Keys("\x1b[1;\x1b[B"), (std::vector<std::uint16_t>{0x5000}));
    EXPECT_EQ(Keys("\x1bO\r"), (std::vector<std::uint16_t>{0x1800, 0x1C0D}));
    EXPECT_EQ(Keys("\x1b[99;5z\x1b[?1;2c"
                   "a"),
              (std::vector<std::uint16_t>{0x1E61}))
        << "unknown sequences and terminal replies are dropped, not typed";
}

TEST(KeyDecoder, EscapeWaitsForTheDelayBeforeItIsTheEscKey) {
    KeyDecoder d;
    InputEvent ev;
    d.Feed("\x1b", 100);
    // Deadline tells the caller how long it may wait before asking again; -1 means that nothing is
    // held back.
    EXPECT_EQ(d.Deadline(), 100 + KeyDecoder::EscapeDelayMs);
    EXPECT_FALSE(d.Next(ev, 110)) << "still inside the delay";
    ASSERT_TRUE(d.Next(ev, 125));
    EXPECT_EQ(ev.KeyCode, 0x011B);
    EXPECT_EQ(d.Deadline(), -1);

    // ESC and a letter within the delay make Alt+letter; after it, Esc then the letter.
    d.Feed("\x1b", 200);
    // 20 ms after the ESC, which is still inside the delay.
    d.Feed("x", 220);
    ASSERT_TRUE(d.Next(ev, 220));
    EXPECT_EQ(ev.KeyCode, 0x2D00);
    d.Feed("\x1b", 300);
    // 30 ms after the ESC, and Next has not been called in between. The decoder must therefore go
    // by the arrival times given to Feed, not by when it is asked.
    d.Feed("x", 330);
    ASSERT_TRUE(d.Next(ev, 330));
    EXPECT_EQ(ev.KeyCode, 0x011B);
    ASSERT_TRUE(d.Next(ev, 330));
    EXPECT_EQ(ev.KeyCode, 0x2D78);
}

TEST(KeyDecoder, ASequenceCutShortIsNotTyped) {
    KeyDecoder d;
    InputEvent ev;
    d.Feed("\x1b[1;", 0);
    // At 10 ms the rest may still arrive, so nothing is given out or dropped yet.
    EXPECT_FALSE(d.Next(ev, 10));
    EXPECT_FALSE(d.Next(ev, 100)) << "a damaged sequence is dropped";
    // Without parameters the two bytes are also what Alt+[ sends, so after the delay they count as
    // that key.
    d.Feed("\x1b[", 200);
    ASSERT_TRUE(d.Next(ev, 300));
    EXPECT_EQ(ev.KeyCode, 0x1A00) << "ESC [ alone is Alt+[";
}

TEST(KeyDecoder, KeysThatCursesNamedFollowTheFunctionKeyNumbering) {
    // Curses numbers function keys in blocks of twelve: plain from 1, Shift from 13, Ctrl from 25,
    // Ctrl+Shift from 37 and Alt from 49. So 15 is Shift+F3 and 51 is Alt+F3, while 39,
    // Ctrl+Shift+F3, gives the same code as 27, Ctrl+F3.
    const struct {
        int Number;
        std::uint16_t Code;
    } cases[] = {{1, 0x3B00},  {10, 0x4400}, {11, 0x8500}, {15, 0x5600}, {18, 0x5900}, {27, 0x6000},
                 {29, 0x6200}, {51, 0x6A00}, {52, 0x6B00}, {55, 0x6E00}, {39, 0x6000}};
    for (const auto& c : cases) {
        KeyDecoder d;
        d.FeedFunctionKey(c.Number, 0);
        InputEvent ev;
        ASSERT_TRUE(d.Next(ev, 0));
        EXPECT_EQ(ev.KeyCode, c.Code) << "KEY_F(" << c.Number << ")";
    }
    KeyDecoder d;
    InputEvent ev;
    d.FeedKey(term::NamedKey::PgUp, term::ModCtrl, 0);
    d.FeedKey(term::NamedKey::BackSpace, 0, 0);
    // This ESC is held when Left arrives 5 ms later, so the two make one key and three codes come
    // out of four feeds.
    d.Feed("\x1b", 0);
    d.FeedKey(term::NamedKey::Left, 0, 5); // ESC then a named key at once: Alt
    const std::uint16_t expected[] = {0x8400, 0x0E08, 0x9B00};
    for (std::uint16_t code : expected) {
        ASSERT_TRUE(d.Next(ev, 5));
        EXPECT_EQ(ev.KeyCode, code);
    }
    d.FeedChar(U'\u0439', 5); // й
    ASSERT_TRUE(d.Next(ev, 5));
    // The letter is 0xA9 in cp866 and sits on the Q key, scan code 0x10.
    EXPECT_EQ(ev.KeyCode, 0x10A9);
}

// In the first field the low two bits name the button, 0 for left and 2 for right; 4 adds Shift,
// 16 adds Ctrl and 32 marks motion. So 32 is a drag with the left button, and 20 is 16 + 4, a left
// press with both modifiers. A final M is a press or a move, a final m a release. Buttons is a
// mask of what is still held: 1 left, 2 right, 0 after the release.
TEST(KeyDecoder, SgrMouseReportsGivePressDragAndRelease) {
    KeyDecoder d;
    d.Feed("\x1b[<0;10;5M\x1b[<32;12;6M\x1b[<0;12;6m\x1b[<2;1;1M\x1b[<2;1;1m", 0);
    d.Feed("\x1b[<20;80;25M", 0); // Ctrl+Shift+left press
    const auto events = DecodeAll(d, 0);
    const struct {
        InputKind Kind;
        int X, Y;
        std::uint8_t Buttons;
    } expected[] = {{InputKind::MouseDown, 9, 4, 1}, {InputKind::MouseMove, 11, 5, 1},
                    {InputKind::MouseUp, 11, 5, 0},  {InputKind::MouseDown, 0, 0, 2},
                    {InputKind::MouseUp, 0, 0, 0},   {InputKind::MouseDown, 79, 24, 1}};
    // Stops here on a wrong count, since the loop indexes both lists by the number of events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(events[i].X, expected[i].X) << i;
        EXPECT_EQ(events[i].Y, expected[i].Y) << i;
        EXPECT_EQ(events[i].Buttons, expected[i].Buttons) << i;
    }
    EXPECT_EQ(events[5].Shift, term::kbLeftShift | term::kbCtrlShift);
}

// Bit 64 marks the wheel, and the low bits give the direction: 64 is up, Wheel -1, and 65 is down,
// Wheel 1. 81 is 64 + 16 + 1, down with Ctrl. Five reports go in and three events come out.
TEST(KeyDecoder, TheWheelGivesWheelEventsWhereThePointerIs) {
    KeyDecoder d;
    // Up, down, a tilt sideways (ignored), down with Ctrl, and a stray release (ignored).
    d.Feed("\x1b[<64;3;4M\x1b[<65;7;8M\x1b[<66;3;4M\x1b[<81;1;1M\x1b[<64;3;4m", 0);
    const auto events = DecodeAll(d, 0);
    const struct { int X, Y, Wheel; } expected[] = {{2, 3, -1}, {6, 7, 1}, {0, 0, 1}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Kind, InputKind::MouseWheel) << i;
        EXPECT_EQ(events[i].X, expected[i].X) << i;
        EXPECT_EQ(events[i].Y, expected[i].Y) << i;
        EXPECT_EQ(events[i].Wheel, expected[i].Wheel) << i;
        EXPECT_EQ(events[i].Buttons, 0) << "a wheel turn presses no button";
    }
    EXPECT_EQ(events[2].Shift, term::kbCtrlShift);
}

} // namespace
