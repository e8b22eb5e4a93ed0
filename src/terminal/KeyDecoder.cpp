/*
 * Turns the bytes a terminal sends, or characters and keys the caller has already recognised, into
 * input events with DOS key codes. Byte() is a state machine that collects the parameters of an
 * escape sequence in Seq and hands the complete one to FinishCsi() or FinishSs3(), or puts a UTF-8
 * character together. The resulting events wait in Out until Next() takes them. A lone ESC looks
 * like the start of a sequence, so time decides: the caller waits until Deadline() and calls
 * Next() again, with all times from one clock.
 */
#include "terminal/KeyDecoder.h"

#include "terminal/Cp866.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace term {

namespace {

// Scan codes of the US keyboard for the printable ASCII characters, shifted forms included.
constexpr std::array<std::uint8_t, 128> MakeScanTable() {
    std::array<std::uint8_t, 128> t{};
    const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
    const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
    // Scan code of the first key in each row; the others count up from it, so 'e', third in its
    // row, gets 0x10 + 2 = 0x12. A shifted row must keep the order and length of its plain row, as
    // one index serves both.
    const std::uint8_t first[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; rows[r][i] != 0; ++i) {
            t[static_cast<std::uint8_t>(rows[r][i])] = static_cast<std::uint8_t>(first[r] + i);
            t[static_cast<std::uint8_t>(shifted[r][i])] = static_cast<std::uint8_t>(first[r] + i);
        }
    t['\\'] = t['|'] = 0x2B;
    t[' '] = 0x39;
    return t;
}
constexpr std::array<std::uint8_t, 128> ScanOf = MakeScanTable();

// The Russian layout puts these letters on the keys of the US layout at the same index.
constexpr char32_t JcukenLower[] = U"йцукенгшщзхъфывапролджэячсмитьбюё";
// Must stay as long as JcukenLower, whose index is used here: ф is at 12 and gives 'a'.
constexpr char JcukenLatin[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";

char32_t LatinKeyOfCyrillic(char32_t ch) {
    if (ch >= 0x0410 && ch <= 0x042F) ch += 0x20; // upper to lower case
    if (ch == 0x0401) ch = 0x0451;
    for (int i = 0; JcukenLower[i] != 0; ++i)
        if (JcukenLower[i] == ch) return static_cast<unsigned char>(JcukenLatin[i]);
    return 0;
}

// The left Shift stands for either one, as the modifiers do not tell them apart. Bit 8, the
// highest that ModsOfParam lets through, counts as Alt.
std::uint8_t ShiftBits(int mods) {
    std::uint8_t s = 0;
    if (mods & ModShift) s |= kbLeftShift;
    if (mods & ModCtrl) s |= kbCtrlShift;
    if (mods & (ModAlt | 8)) s |= kbAltShift;
    return s;
}

// "1;5" gives {1, 5} and ";5" gives {0, 5}, an omitted number being 0. Without any number the list
// is empty, so callers check its size before indexing.
std::vector<int> Params(const std::string& seq) {
    std::vector<int> p;
    std::size_t i = 0;
    while (i < seq.size() && (seq[i] < '0' || seq[i] > '9') && seq[i] != ';')
        ++i; // private markers such as < > ?
    int value = 0;
    bool any = false;
    for (; i < seq.size(); ++i) {
        const char c = seq[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // The cap keeps a long run of digits from overflowing int.
            if (value > 100000) value = 100000;
            any = true;
        } else if (c == ';' || c == ':') {
            p.push_back(any ? value : 0);
            value = 0;
            any = false;
            if (c == ':') break; // kitty's alternate keys are of no use here
        } else {
            break;
        }
    }
    if (any || !p.empty()) p.push_back(any ? value : 0);
    return p;
}

// The parameter is the modifier bits plus one: 5 gives 4, while 0 and 1 give no modifiers.
int ModsOfParam(int m) {
    return m >= 2 ? (m - 1) & 0x0F : 0;
}

} // namespace

std::uint16_t KeyDecoder::NamedKeyCode(NamedKey key, int mods) {
    const bool ctrl = (mods & ModCtrl) != 0;
    const bool alt = (mods & (ModAlt | 8)) != 0;
    const bool shift = (mods & ModShift) != 0;
    struct Codes {
        std::uint16_t Plain, Shift, Ctrl, Alt;
    };
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift, so Ctrl+Shift+Left is
    // 0x7300.
    auto pick = [&](Codes c) { return alt ? c.Alt : ctrl ? c.Ctrl : shift ? c.Shift : c.Plain; };
    switch (key) {
    case NamedKey::Home: return pick({0x4700, 0x4700, 0x7700, 0x9700});
    case NamedKey::Up: return pick({0x4800, 0x4800, 0x8D00, 0x9800});
    case NamedKey::PgUp: return pick({0x4900, 0x4900, 0x8400, 0x9900});
    case NamedKey::Left: return pick({0x4B00, 0x4B00, 0x7300, 0x9B00});
    case NamedKey::Right: return pick({0x4D00, 0x4D00, 0x7400, 0x9D00});
    case NamedKey::End: return pick({0x4F00, 0x4F00, 0x7500, 0x9F00});
    case NamedKey::Down: return pick({0x5000, 0x5000, 0x9100, 0xA000});
    case NamedKey::PgDn: return pick({0x5100, 0x5100, 0x7600, 0xA100});
    case NamedKey::Ins: return pick({0x5200, 0x0500, 0x0400, 0xA200});
    case NamedKey::Del: return pick({0x5300, 0x0700, 0x0600, 0xA300});
    case NamedKey::Tab: return pick({0x0F09, 0x0F00, 0x9400, 0xA500});
    case NamedKey::BackSpace: return pick({0x0E08, 0x0E08, 0x0E7F, 0x0E00});
    case NamedKey::Enter: return pick({0x1C0D, 0x1C0D, 0x1C0A, 0x1C00});
    case NamedKey::Esc: return pick({0x011B, 0x011B, 0x011B, 0x0100});
    default: break;
    }
    // What is left must be a function key, and F1 to F12 must be consecutive in NamedKey. Shift+F3
    // has n = 2 and gives 0x54 + 2, so 0x5600.
    const int n = static_cast<int>(key) - static_cast<int>(NamedKey::F1); // 0..11
    if (n < 10) {
        const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return static_cast<std::uint16_t>((base + n) << 8);
    }
    const int base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85; // F11, F12
    return static_cast<std::uint16_t>((base + n - 10) << 8);
}

// Returns 0 where the combination has no DOS code; Key() then queues nothing.
std::uint16_t KeyDecoder::CharKeyCode(char32_t ch, int mods) {
    const bool ctrl = (mods & ModCtrl) != 0;
    const bool alt = (mods & (ModAlt | 8)) != 0;
    switch (ch) {
    case 0x0D: return NamedKeyCode(NamedKey::Enter, mods);
    case 0x09: return NamedKeyCode(NamedKey::Tab, mods);
    case 0x1B: return NamedKeyCode(NamedKey::Esc, mods);
    case 0x7F:
    case 0x08: return NamedKeyCode(NamedKey::BackSpace, mods);
    default: break;
    }
    char32_t latin = ch;
    // Ctrl+C arrives as 3: adding 0x40 gives 'C', whose scan code 0x2E makes 0x2E03. With Alt the
    // character byte stays 0.
    if (ch < 0x20) {
        // A control character is Ctrl with the key of its letter (NUL is Ctrl+@, the 2 key).
        return alt ? static_cast<std::uint16_t>(ScanOf[ch + 0x60 <= 'z' ? ch + 0x60 : ch + 0x40]
                                                << 8)
                   : static_cast<std::uint16_t>((ScanOf[ch + 0x40] << 8) | ch);
    }
    if (ch >= 0x80) {
        // A Cyrillic letter with Alt or Ctrl is the Latin key in the same place.
        const char32_t key = LatinKeyOfCyrillic(ch);
        if (alt || ctrl) {
            if (key == 0) return 0;
            latin = key;
        } else {
            // Without Alt or Ctrl the letter itself is typed: й sits on the q key, scan code 0x10,
            // and is 0xA9 in code page 866, which gives 0x10A9. A character on none of the
            // layout's keys gets scan code 0.
            const int b = UnicodeToCp866(ch);
            if (b < 0) return 0;
            return static_cast<std::uint16_t>((key != 0 ? ScanOf[key] << 8 : 0) | b);
        }
    }
    if (latin >= 0x80) return 0;
    const std::uint8_t scan = ScanOf[latin];
    // Alt codes have a zero character byte. The digits do not use their scan codes: Alt+5 is 0x78
    // + 4, so 0x7C00, while Alt+Q is simply 0x1000.
    if (alt) {
        if (latin == ' ') return 0x0200;
        if (latin >= '1' && latin <= '9')
            return static_cast<std::uint16_t>((0x78 + latin - '1') << 8);
        if (latin == '0') return 0x8100;
        if (latin == '-' || latin == '_') return 0x8200;
        if (latin == '=' || latin == '+') return 0x8300;
        return static_cast<std::uint16_t>(scan << 8);
    }
    if (ctrl) {
        // Folded to upper case so that the subtraction below works: 'q' becomes 'Q', 0x51 - 0x40
        // is 0x11, and Ctrl+Q is 0x1011.
        if (latin >= 'a' && latin <= 'z') latin -= 0x20;
        if (latin >= '@' && latin <= '_')
            return static_cast<std::uint16_t>((scan << 8) | (latin - '@'));
        if (latin == ' ') return 0x3920;
        return static_cast<std::uint16_t>((scan << 8) | latin);
    }
    return static_cast<std::uint16_t>((scan << 8) | latin);
}

// The bytes of one call share one time, so a sequence that arrives whole cannot time out halfway.
void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
    for (char c : bytes)
        Byte(static_cast<std::uint8_t>(c), nowMs);
}

void KeyDecoder::FeedChar(char32_t ch, std::int64_t nowMs) {
    // ASCII may continue a sequence already begun, so it takes the same path as raw bytes.
    if (ch < 0x80) {
        Byte(static_cast<std::uint8_t>(ch), nowMs);
        return;
    }
    if (St != State::Ground && nowMs - LastByteMs > EscapeDelayMs) TimeOut();
    // Read after the time check: a fresh ESC makes this Alt with the letter, a stale one has
    // already become the Esc key.
    const bool alt = St == State::Esc;
    if (St != State::Ground && !alt) TimeOut(); // a letter cannot continue a sequence
    St = State::Ground;
    Char(ch, alt ? ModAlt : 0);
}

void KeyDecoder::FeedKey(NamedKey key, int mods, std::int64_t nowMs) {
    if (St != State::Ground && nowMs - LastByteMs > EscapeDelayMs) TimeOut();
    if (St == State::Esc)
        mods |= ModAlt;
    else if (St != State::Ground)
        TimeOut();
    St = State::Ground;
    Key(NamedKeyCode(key, mods), mods);
}

// Numbers run in groups of twelve, one group for each set of modifiers: 29 gives group 28 / 12 =
// 2, Ctrl, and key 28 % 12 = 4, F5. The limit of 60 keeps the index inside GroupMods.
void KeyDecoder::FeedFunctionKey(int number, std::int64_t nowMs) {
    if (number < 1 || number > 60) return;
    static constexpr int GroupMods[] = {0, ModShift, ModCtrl, ModCtrl | ModShift, ModAlt};
    const int group = (number - 1) / 12;
    FeedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (number - 1) % 12),
            GroupMods[group], nowMs);
}

bool KeyDecoder::Next(InputEvent& ev, std::int64_t nowMs) {
    // Events already queued go first, as they are older than the open sequence. The comparison
    // includes equality so that a caller who waited exactly until Deadline() gets the Esc key and
    // need not wait again.
    if (Out.empty() && St != State::Ground && nowMs - LastByteMs >= EscapeDelayMs) TimeOut();
    if (Out.empty()) return false;
    ev = Out.front();
    Out.pop_front();
    return true;
}

// -1 means that no sequence is open and no timeout is due.
std::int64_t KeyDecoder::Deadline() const {
    return St == State::Ground ? -1 : LastByteMs + EscapeDelayMs;
}

// Buttons is left alone, so mouse buttons held across a reset are still known.
void KeyDecoder::Reset() {
    Out.clear();
    St = State::Ground;
    Seq.clear();
    Utf8Left = 0;
}

void KeyDecoder::Key(std::uint16_t code, int mods) {
    if (code == 0) return;
    InputEvent ev;
    ev.Kind = InputKind::Key;
    ev.KeyCode = code;
    ev.Shift = ShiftBits(mods);
    Out.push_back(ev);
}

void KeyDecoder::Char(char32_t ch, int mods) {
    std::uint16_t code = 0;
    if (ch == 0x08 || ch == 0x7F) {
        // One of the two bytes is BackSpace and the other Ctrl+BackSpace; Backspace says which.
        // Where either may be the plain key, neither counts as Ctrl.
        const bool ctrlForm = Backspace == BackspaceSends::Del     ? ch == 0x08
                              : Backspace == BackspaceSends::CtrlH ? ch == 0x7F
                                                                   : false;
        if (ctrlForm) mods |= ModCtrl;
        code = NamedKeyCode(NamedKey::BackSpace, mods);
    } else if (ch == 0x0A) {
        mods |= ModCtrl;
        code = NamedKeyCode(NamedKey::Enter, mods);
    } else if (ch < 0x20 && ch != 0x09 && ch != 0x0D && ch != 0x1B) {
        // Tab, CR and ESC share their bytes with Ctrl+I, Ctrl+M and Ctrl+[ and are taken as the
        // named keys; the rest are reported with Ctrl held.
        mods |= ModCtrl;
        code = CharKeyCode(ch, mods);
    } else {
        code = CharKeyCode(ch, mods);
    }
    Key(code, mods);
}

void KeyDecoder::TimeOut() {
    // What a sequence cut short was: ESC alone is the Esc key, ESC [ and ESC O are Alt+[ and
    // Alt+O. Anything longer is a damaged sequence and is dropped rather than typed.
    switch (St) {
    case State::Esc: Key(0x011B, 0); break;
    case State::Csi:
        if (Seq.empty()) Key(CharKeyCode('[', ModAlt), ModAlt);
        break;
    case State::Ss3:
        if (Seq.empty()) Key(CharKeyCode('O', ModAlt), ModAlt);
        break;
    case State::Utf8:
    case State::Ground: break;
    }
    St = State::Ground;
    Seq.clear();
    Utf8Left = 0;
}

void KeyDecoder::Byte(std::uint8_t b, std::int64_t nowMs) {
    // A late byte does not belong to the sequence before it, so that one is settled first. A UTF-8
    // character is exempt and may be completed late, unless Next() has dropped it meanwhile.
    if (St != State::Ground && St != State::Utf8 && nowMs - LastByteMs > EscapeDelayMs) TimeOut();
    if (b == 0x1B && (St == State::Csi || St == State::Ss3)) {
        // A new sequence starts before the last one ended: the last one was cut short.
        TimeOut();
    }
    LastByteMs = nowMs;
    switch (St) {
    case State::Ground:
        if (b == 0x1B) {
            St = State::Esc;
        } else if (b >= 0x80) {
            if (b >= 0xC2 && b <= 0xF4) {
                St = State::Utf8;
                // Continuation bytes still to come; the next line keeps the lead byte's own bits.
                // й arrives as D0 B9: one byte left and value 0x10, then (0x10 << 6) | 0x39 =
                // 0x439.
                Utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
                Utf8Value = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
                Utf8AfterEsc = false;
            } // a stray continuation or invalid lead byte types nothing
        } else {
            Char(b, 0);
        }
        return;
    case State::Esc:
        if (b == '[') {
            St = State::Csi;
            Seq.clear();
        } else if (b == 'O') {
            St = State::Ss3;
            Seq.clear();
        } else if (b == 0x1B) {
            Key(0x011B, 0); // the first of two ESCs was the Esc key; the second waits again
        } else if (b >= 0xC2 && b <= 0xF4) {
            St = State::Utf8;
            Utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            Utf8Value = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
            Utf8AfterEsc = true;
        } else if (b < 0x80) {
            St = State::Ground;
            Char(b, ModAlt);
        } else {
            St = State::Ground;
        }
        return;
    case State::Utf8:
        // The character was cut short. Its interrupter is handled again from the ground state so
        // that it is not lost, and that second call cannot return here.
        if ((b & 0xC0) != 0x80) {
            St = State::Ground;
            Byte(b, nowMs);
            return;
        }
        Utf8Value = (Utf8Value << 6) | (b & 0x3F);
        if (--Utf8Left == 0) {
            St = State::Ground;
            Char(Utf8Value, Utf8AfterEsc ? ModAlt : 0);
        }
        return;
    case State::Csi:
        if (Seq.size() == 1 && Seq[0] == '[') {
            // The Linux console's F1..F5: ESC [ [ A..E.
            St = State::Ground;
            Seq.clear();
            if (b >= 'A' && b <= 'E')
                Key(NamedKeyCode(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + b - 'A'),
                                 0),
                    0);
            return;
        }
        // A byte in this range ends the sequence, except a '[' right after ESC [, which is stored
        // to mark the Linux console form above.
        if (b >= 0x40 && b <= 0x7E && !(b == '[' && Seq.empty())) {
            St = State::Ground;
            FinishCsi(static_cast<char>(b));
            Seq.clear();
        } else if (b >= 0x20 && b < 0x7F && Seq.size() < 32) {
            Seq.push_back(static_cast<char>(b));
        } else {
            St = State::Ground; // not a sequence after all: drop it
            Seq.clear();
        }
        return;
    case State::Ss3:
        if ((b >= '0' && b <= '9') || b == ';') {
            // Excess digits are swallowed without being stored, so they are not typed as text.
            if (Seq.size() < 8) Seq.push_back(static_cast<char>(b));
            return;
        }
        St = State::Ground;
        FinishSs3(static_cast<char>(b));
        Seq.clear();
        return;
    }
}

// Keys told by the final letter alone, in CSI and SS3 sequences alike. False means nothing was
// queued and the caller may try other meanings.
bool KeyDecoder::LetterKey(char final, int mods) {
    NamedKey key;
    switch (final) {
    case 'A': key = NamedKey::Up; break;
    case 'B': key = NamedKey::Down; break;
    case 'C': key = NamedKey::Right; break;
    case 'D': key = NamedKey::Left; break;
    case 'H': key = NamedKey::Home; break;
    case 'F': key = NamedKey::End; break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + final - 'P'); break;
    default: return false;
    }
    Key(NamedKeyCode(key, mods), mods);
    return true;
}

void KeyDecoder::FinishCsi(char final) {
    if (!Seq.empty() && Seq[0] == '<' && (final == 'M' || final == 'm')) {
        Mouse(final);
        return;
    }
    if (!Seq.empty() && (Seq[0] == '?' || Seq[0] == '>')) return; // replies to queries
    const std::vector<int> p = Params(Seq);
    const int mods = p.size() >= 2 ? ModsOfParam(p[1]) : 0;
    auto fkey = [](int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1); };
    if (LetterKey(final, mods)) return;
    switch (final) {
    // The sequence itself means Shift+Tab and needs no modifier parameter, so Shift is added here.
    case 'Z': Key(NamedKeyCode(NamedKey::Tab, mods | ModShift), mods | ModShift); return;
    case 'u':
        // CSI key ; modifiers u
        if (!p.empty()) Char(static_cast<char32_t>(p[0]), mods);
        return;
    case '~': break;
    default: return;
    }
    if (p.empty()) return;
    // The modifiers come before the key in this form: 27;5;9 is Ctrl with character 9, Ctrl+Tab,
    // 0x9400. The switch below knows no 27 and would drop it.
    if (p[0] == 27 && p.size() >= 3) {
        // CSI 27 ; modifiers ; key ~
        Char(static_cast<char32_t>(p[2]), ModsOfParam(p[1]));
        return;
    }
    NamedKey key;
    switch (p[0]) {
    case 1:
    case 7: key = NamedKey::Home; break;
    case 2: key = NamedKey::Ins; break;
    case 3: key = NamedKey::Del; break;
    case 4:
    case 8: key = NamedKey::End; break;
    case 5: key = NamedKey::PgUp; break;
    case 6: key = NamedKey::PgDn; break;
    // The numbering skips 16 and 22, hence three offsets: 15 - 10 is F5, 17 - 11 is F6 and 23 - 12
    // is F11.
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: key = fkey(p[0] - 10); break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: key = fkey(p[0] - 11); break;
    case 23:
    case 24: key = fkey(p[0] - 12); break;
    default: return;
    }
    Key(NamedKeyCode(key, mods), mods);
}

void KeyDecoder::FinishSs3(char final) {
    // ESC O 1;5P and the older ESC O 5P both carry modifiers.
    const std::vector<int> p = Params(Seq);
    const int mods = p.empty() ? 0 : ModsOfParam(p.back());
    if (LetterKey(final, mods)) return;
    // The numeric keypad in application mode.
    static constexpr struct {
        char Final;
        // Scan code and character of the keypad key: 'p' is its 0, 0x52 and 0x30. Modifiers leave
        // the code as it is and show only in the event's shift state.
        std::uint16_t Code;
    } Keypad[] = {{'j', 0x372A}, {'k', 0x4E2B}, {'l', 0x332C}, {'m', 0x4A2D}, {'n', 0x532E},
                  {'o', 0x352F}, {'M', 0x1C0D}, {'X', 0x0D3D}, {'p', 0x5230}, {'q', 0x4F31},
                  {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34}, {'u', 0x4C35}, {'v', 0x4D36},
                  {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939}};
    for (const auto& k : Keypad)
        if (k.Final == final) {
            Key(k.Code, mods);
            return;
        }
    // ESC O a gives 0x1800, then 0x1E61. If parameters came before the final byte, nothing is
    // typed.
    if (Seq.empty() && static_cast<unsigned char>(final) < 0x80) {
        // ESC O and a character that starts no keypad sequence: Alt+O, then the character.
        Key(CharKeyCode('O', ModAlt), ModAlt);
        Char(static_cast<unsigned char>(final), 0);
    }
}

void KeyDecoder::Mouse(char final) {
    const std::vector<int> p = Params(Seq);
    if (p.size() < 3) return;
    const int b = p[0];
    InputEvent ev;
    // Reports count cells from 1 and events from 0, so "<0;10;5" is cell 9, 4. A reported 0 stays
    // 0 instead of becoming -1.
    ev.X = p[1] > 0 ? p[1] - 1 : 0;
    ev.Y = p[2] > 0 ? p[2] - 1 : 0;
    int mods = 0;
    if (b & 4) mods |= ModShift;
    if (b & 8) mods |= ModAlt;
    if (b & 16) mods |= ModCtrl;
    ev.Shift = ShiftBits(mods);
    // Must come before the button lookup: 64 has low bits 0 and would pass for a left press that
    // no release ever ends.
    if (b & 64) {
        // Buttons 4 and 5 are the wheel turned up and down; 6 and 7 tilt it sideways, which
        // nothing here scrolls. A wheel report has no release.
        if (final != 'M' || (b & 3) > 1) return;
        ev.Kind = InputKind::MouseWheel;
        ev.Wheel = (b & 1) != 0 ? 1 : -1;
        ev.Buttons = Buttons;
        Out.push_back(ev);
        return;
    }
    // Reports number the buttons left, middle, right, but in Buttons the right one is bit 1 and
    // the middle one bit 2. Number 3 means no button.
    static constexpr std::uint8_t BitOf[] = {0x01, 0x04, 0x02, 0x00}; // left, middle, right
    const std::uint8_t bit = BitOf[b & 3];
    if (b & 32) {
        ev.Kind = InputKind::MouseMove;
        // A drag names its button, so a press that was never reported is made up for here.
        if (bit != 0) Buttons |= bit;
    } else if (final == 'm') {
        ev.Kind = InputKind::MouseUp;
        Buttons &= static_cast<std::uint8_t>(~bit);
    } else {
        ev.Kind = InputKind::MouseDown;
        Buttons |= bit;
    }
    ev.Buttons = Buttons;
    Out.push_back(ev);
}

} // namespace term
