#include "terminal/CursesTerminal.h"

#include "terminal/Cp866.h"
#include "terminal/TerminalRestore.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

namespace term {

namespace {

// Our own key codes for the sequences we teach curses; above anything curses assigns itself.
constexpr int FirstOwnKey = 0x2000;

// Mode requests: application keypad, extended keys, button-motion mouse with SGR reports.
constexpr char ModesOn[] = "\x1b=\x1b[>4;1m\x1b[?1002h\x1b[?1006h";
constexpr char ModesOff[] = "\x1b[?1006l\x1b[?1002l\x1b[>4m\x1b>";

// The terminal hung up and no hangup signal reached us (we run in a session of our own): we
// end as that signal would have ended us, unless it is ignored (nohup).
void TerminalGone() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) raise(SIGHUP);
}

// The signal handlers only note what happened and wake the poll in GetInput through this pipe;
// the event loop does the work, between two curses calls.
int WakePipe[2] = {-1, -1};
struct sigaction PreviousWinch {};
bool WinchInstalled = false;
struct sigaction PreviousTstp {};
bool TstpInstalled = false;
struct sigaction PreviousCont {};
bool ContInstalled = false;
volatile std::sig_atomic_t StopRequested = 0;
volatile std::sig_atomic_t Continued = 0;

void Wake() {
    const int savedErrno = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = write(WakePipe[1], &b, 1);
    errno = savedErrno;
}

void OnWinch(int) {
    Wake();
}

void OnTstp(int) {
    StopRequested = 1;
    Wake();
}

void OnCont(int) {
    Continued = 1;
    Wake();
}

bool Install(int sig, void (*handler)(int), struct sigaction& previous) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return sigaction(sig, &sa, &previous) == 0;
}

// The DOS key code of Ctrl+Z, which suspends the program as in other full-screen programs.
constexpr std::uint16_t CtrlZ = 0x2C1A;

long NowMs() {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WriteAll(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

// A terminfo string as the bytes to send: the padding marks ($<5>) are for tputs and would be
// shown as text when the string is written directly.
std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    std::string text = s;
    for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        text.erase(at, end - at + 1);
    }
    return text;
}

// DOS colour numbers (blue is 1, red is 4) to curses' (red is 1, blue is 4).
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

} // namespace

KeyDecoder::BackspaceSends BackspaceOf(std::string_view kbs, unsigned char erase) {
    using Sends = KeyDecoder::BackspaceSends;
    const bool described = kbs == "\x7f" || kbs == "\x08";
    const bool erases = erase == 0x7F || erase == 0x08;
    if (!described) return erase == 0x08 ? Sends::CtrlH : Sends::Del;
    const Sends byDescription = kbs == "\x08" ? Sends::CtrlH : Sends::Del;
    if (!erases) return byDescription;
    const Sends byTty = erase == 0x08 ? Sends::CtrlH : Sends::Del;
    // tmux and many emulators send DEL whatever TERM says; a vt100 description says ^H.
    return byDescription == byTty ? byDescription : Sends::Either;
}

CursesTerminal::CursesTerminal() = default;

CursesTerminal::CursesTerminal(int ttyFd) : GivenFd(ttyFd) {}

CursesTerminal::~CursesTerminal() {
    Stop();
}

bool CursesTerminal::Start() {
    if (Started) return true;
    // Only the character type: numbers and sorting elsewhere must not follow the user's locale.
    std::setlocale(LC_CTYPE, "");
    int fd = GivenFd >= 0 ? fcntl(GivenFd, F_DUPFD_CLOEXEC, 0)
                          : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        In = fdopen(fd, "r");
        // Neither descriptor may reach a child program: it would hold the terminal open.
        Out = fdopen(fcntl(fd, F_DUPFD_CLOEXEC, 0), "w");
        OwnFiles = true;
        Fd = fd;
    } else {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        In = stdin;
        Out = stdout;
        OwnFiles = false;
        Fd = STDIN_FILENO;
    }
    if (In == nullptr || Out == nullptr || tcgetattr(Fd, &Original) != 0) {
        Stop();
        return false;
    }
    if (WakePipe[0] < 0 && pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) WakePipe[0] = -1;
    // Our own SIGWINCH and SIGTSTP handlers, installed before curses so that curses leaves them
    // alone. A SIGTSTP that the parent told us to ignore (no job control) stays ignored, and
    // Ctrl+Z then suspends nothing either.
    if (!WinchInstalled) WinchInstalled = Install(SIGWINCH, OnWinch, PreviousWinch);
    struct sigaction tstp {};
    sigaction(SIGTSTP, nullptr, &tstp);
    JobControl = tstp.sa_handler != SIG_IGN;
    TakeStopSignal(true);
    if (!ContInstalled) ContInstalled = Install(SIGCONT, OnCont, PreviousCont);
    StopRequested = 0;
    Continued = 0;

    Scr = newterm(nullptr, Out, In);
    if (Scr == nullptr) {
        Stop();
        return false;
    }
    set_term(Scr);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(static_cast<int>(KeyDecoder::EscapeDelayMs));
    Colour = has_colors();
    if (Colour) {
        start_color();
        Bright16 = COLORS >= 16;
    }
    Pairs.fill(0);
    NextPair = 1;
    Decoder.Backspace = BackspaceOf(Capability("kbs"), Original.c_cc[VERASE]);
    HasAltScreen = !Capability("smcup").empty();
    DefineKeys();
    ChooseGlyphs();
    Started = true;
    Suspended = false;
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    Buffer.Resize(cols, rows);
    Shown = ScreenBuffer(0, 0);
    clear();
    refresh();
    SendModes(true);
    return true;
}

void CursesTerminal::Stop() {
    if (Started) {
        if (!Suspended) {
            SendModes(false);
            curs_set(1);
            endwin();
            // Without an alternate screen the last picture of the interface would stay under
            // the shell's prompt.
            if (!HasAltScreen) ClearScreen();
        }
        TerminalRestore::Disarm();
        tcsetattr(Fd, TCSANOW, &Original);
        delscreen(Scr);
        Scr = nullptr;
        Started = false;
        Suspended = false;
    }
    if (WinchInstalled) {
        sigaction(SIGWINCH, &PreviousWinch, nullptr);
        WinchInstalled = false;
    }
    TakeStopSignal(false);
    if (ContInstalled) {
        sigaction(SIGCONT, &PreviousCont, nullptr);
        ContInstalled = false;
    }
    if (OwnFiles) {
        if (In != nullptr) fclose(In);
        if (Out != nullptr) fclose(Out);
    }
    In = Out = nullptr;
    OwnFiles = false;
}

void CursesTerminal::Suspend() {
    if (!Started || Suspended) return;
    SendModes(false);
    curs_set(1);
    endwin();
    TerminalRestore::Disarm();
    // A Ctrl+Z typed to a child program stops this program with it, as the shell expects.
    TakeStopSignal(false);
    Suspended = true;
}

void CursesTerminal::Resume() {
    if (!Started || !Suspended) return;
    Suspended = false;
    TakeStopSignal(true);
    StopRequested = 0;
    reset_prog_mode();
    refresh();
    SendModes(true);
    CheckResize();
    Redraw();
}

void CursesTerminal::Redraw() {
    // Whoever had the terminal may have written anything anywhere: draw every cell again.
    Continued = 0;
    Shown = ScreenBuffer(0, 0);
    clearok(curscr, TRUE);
    Flush();
}

void CursesTerminal::TakeStopSignal(bool take) {
    if (take && JobControl && !TstpInstalled) {
        TstpInstalled = Install(SIGTSTP, OnTstp, PreviousTstp);
    } else if (!take && TstpInstalled) {
        sigaction(SIGTSTP, &PreviousTstp, nullptr);
        TstpInstalled = false;
    }
}

bool CursesTerminal::StopForJobControl() {
    StopRequested = 0;
    if (!JobControl) return false;
    const int width = Buffer.Width(), height = Buffer.Height();
    Suspend();
    // With the default action back, the stop signal stops the whole job, as Ctrl+Z does in
    // a terminal's own hands; the call returns once the shell continues us (fg). A job that
    // no shell controls is not stopped at all, and the program goes on at once.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction saved {};
    sigaction(SIGTSTP, &dfl, &saved);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &saved, nullptr);
    Resume();
    return Buffer.Width() != width || Buffer.Height() != height;
}

void CursesTerminal::ClearScreen() {
    fflush(Out);
    const std::string clear = Capability("clear");
    WriteAll(Fd, clear.data(), clear.size());
}

void CursesTerminal::SendModes(bool on) {
    fflush(Out);
    if (on) {
        WriteAll(Fd, ModesOn, sizeof(ModesOn) - 1);
        std::string off = ModesOff;
        for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"})
            off += Capability(cap);
        if (!HasAltScreen) off += Capability("clear");
        TerminalRestore::Arm(Fd, Original, off);
    } else {
        WriteAll(Fd, ModesOff, sizeof(ModesOff) - 1);
    }
}

void CursesTerminal::DefineKeys() {
    SequenceOfCode.clear();
    std::vector<std::string> sequences = {
        "\x1b[<", // SGR mouse report; the decoder reads b;x;y and the final M or m
        "\x1b[Z", // Shift+Tab, which some descriptions (linux) give another form
        "\x1b[13;5u", "\x1b[127;5u", "\x1b[27;5;13~", "\x1b[27;5;127~", "\x1b[H",  "\x1b[F",
        "\x1bOH",     "\x1bOF",      "\x1b[1~",       "\x1b[4~",        "\x1b[7~", "\x1b[8~",
    };
    for (char c : std::string("jkmoMpqrstuvwxyn"))
        sequences.push_back(std::string("\x1bO") + c);
    // Modified function keys, for terminal types whose entries stop at kf12.
    static constexpr int FkeyNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int m = 2; m <= 8; ++m) {
        for (char c : std::string("PQRS"))
            sequences.push_back("\x1b[1;" + std::to_string(m) + c);
        for (int n : FkeyNumbers)
            sequences.push_back("\x1b[" + std::to_string(n) + ";" + std::to_string(m) + "~");
        for (char c : std::string("ABCDHF"))
            sequences.push_back("\x1b[1;" + std::to_string(m) + c);
        for (int n : {2, 3, 5, 6})
            sequences.push_back("\x1b[" + std::to_string(n) + ";" + std::to_string(m) + "~");
    }
    int code = FirstOwnKey;
    for (const std::string& s : sequences) {
        const int existing = key_defined(s.c_str());
        if (existing > 0) {
            // curses already knows it: a standard key keeps curses' code, anything else is
            // handed to the decoder as the bytes it stands for.
            if (existing > KEY_MAX || existing >= FirstOwnKey || existing > KEY_F(63))
                SequenceOfCode.emplace(existing, s);
            continue;
        }
        if (define_key(s.c_str(), code) == OK) SequenceOfCode[code++] = s;
    }
    // The extended terminfo keys (kPRV5, kLFT3, ...) get codes only at run time.
    for (const char* base :
         {"kLFT", "kRIT", "kUP", "kDN", "kHOM", "kEND", "kPRV", "kNXT", "kDC", "kIC"})
        for (int m = 2; m <= 8; ++m) {
            const std::string name = base + std::to_string(m);
            const std::string s = Capability(name.c_str());
            if (s.empty()) continue;
            const int c = key_defined(s.c_str());
            if (c > 0) SequenceOfCode.emplace(c, s);
        }
}

void CursesTerminal::TakeCursesKey(int code, long nowMs) {
    auto named = [&](NamedKey k, int mods) { Decoder.FeedKey(k, mods, nowMs); };
    switch (code) {
    case KEY_UP: named(NamedKey::Up, 0); return;
    case KEY_DOWN: named(NamedKey::Down, 0); return;
    case KEY_LEFT: named(NamedKey::Left, 0); return;
    case KEY_RIGHT: named(NamedKey::Right, 0); return;
    case KEY_HOME: named(NamedKey::Home, 0); return;
    case KEY_END: named(NamedKey::End, 0); return;
    case KEY_PPAGE: named(NamedKey::PgUp, 0); return;
    case KEY_NPAGE: named(NamedKey::PgDn, 0); return;
    case KEY_IC: named(NamedKey::Ins, 0); return;
    case KEY_DC: named(NamedKey::Del, 0); return;
    case KEY_BTAB: named(NamedKey::Tab, ModShift); return;
    case KEY_BACKSPACE: named(NamedKey::BackSpace, 0); return;
    case KEY_ENTER: named(NamedKey::Enter, 0); return;
    case KEY_SLEFT: named(NamedKey::Left, ModShift); return;
    case KEY_SRIGHT: named(NamedKey::Right, ModShift); return;
    case KEY_SR: named(NamedKey::Up, ModShift); return;
    case KEY_SF: named(NamedKey::Down, ModShift); return;
    case KEY_SHOME: named(NamedKey::Home, ModShift); return;
    case KEY_SEND: named(NamedKey::End, ModShift); return;
    case KEY_SPREVIOUS: named(NamedKey::PgUp, ModShift); return;
    case KEY_SNEXT: named(NamedKey::PgDn, ModShift); return;
    case KEY_SDC: named(NamedKey::Del, ModShift); return;
    case KEY_SIC: named(NamedKey::Ins, ModShift); return;
    case KEY_A1: named(NamedKey::Home, 0); return;
    case KEY_A3: named(NamedKey::PgUp, 0); return;
    case KEY_C1: named(NamedKey::End, 0); return;
    case KEY_C3: named(NamedKey::PgDn, 0); return;
    default: break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        Decoder.FeedFunctionKey(code - KEY_F0, nowMs);
        return;
    }
    const auto it = SequenceOfCode.find(code);
    if (it != SequenceOfCode.end()) Decoder.Feed(it->second, nowMs);
}

bool CursesTerminal::ReadAvailable() {
    wint_t ch = 0;
    for (bool any = false;; any = true) {
        const int r = wget_wch(stdscr, &ch);
        if (r == ERR) return any;
        const long now = NowMs();
        if (r == KEY_CODE_YES) {
            if (ch != KEY_RESIZE) TakeCursesKey(static_cast<int>(ch), now);
        } else {
            Decoder.FeedChar(static_cast<char32_t>(ch), now);
        }
    }
}

bool CursesTerminal::CheckResize() {
    if (WakePipe[0] >= 0) {
        char drain[64];
        while (read(WakePipe[0], drain, sizeof(drain)) > 0) {
        }
    }
    winsize ws{};
    if (ioctl(Fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    if (ws.ws_col == Buffer.Width() && ws.ws_row == Buffer.Height()) return false;
    resize_term(ws.ws_row, ws.ws_col);
    Buffer.Resize(ws.ws_col, ws.ws_row);
    Shown = ScreenBuffer(0, 0);
    clearok(curscr, TRUE);
    return true;
}

bool CursesTerminal::GetInput(InputEvent& ev, int timeoutMs) {
    if (!Pushed.empty()) {
        ev = Pushed.front();
        Pushed.pop_front();
        return true;
    }
    if (!Started || Suspended) return false;
    const long start = NowMs();
    auto resized = [&] {
        ev = InputEvent{};
        ev.Kind = InputKind::Resize;
        ev.X = Buffer.Width();
        ev.Y = Buffer.Height();
        return true;
    };
    for (;;) {
        ReadAvailable();
        long now = NowMs();
        if (Decoder.Next(ev, now)) {
            if (ev.Kind != InputKind::Key || ev.KeyCode != CtrlZ || !JobControl) return true;
            if (StopForJobControl()) return resized();
            continue;
        }
        if (StopRequested && StopForJobControl()) return resized();
        if (CheckResize()) return resized();
        // Continued after a stop that was not ours (SIGSTOP): the shell had the screen.
        if (Continued) Redraw();
        now = NowMs();
        long wait = timeoutMs < 0 ? -1 : start + timeoutMs - now;
        if (timeoutMs >= 0 && wait <= 0) return false;
        const long deadline = Decoder.Deadline();
        if (deadline >= 0) {
            const long untilEsc = std::max(0L, deadline - now);
            if (wait < 0 || untilEsc < wait) wait = untilEsc;
        }
        pollfd fds[2] = {{Fd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        const int n = poll(fds, WakePipe[0] >= 0 ? 2 : 1, static_cast<int>(wait));
        if (n < 0 && errno != EINTR) return false;
        if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // What the terminal sent before it went away comes first. A hung-up terminal
            // answers every poll at once, readable and empty.
            if (ReadAvailable()) continue;
            TerminalGone();
            // Sleep out the timeout all the same, so that a caller that keeps asking does not
            // spin.
            if (wait != 0) poll(nullptr, 0, timeoutMs < 0 ? 1000 : static_cast<int>(wait));
            return false;
        }
    }
}

void CursesTerminal::PushKey(std::uint16_t keyCode, std::uint8_t shift) {
    InputEvent ev;
    ev.Kind = InputKind::Key;
    ev.KeyCode = keyCode;
    ev.Shift = shift;
    Pushed.push_back(ev);
}

void CursesTerminal::FlushInput() {
    Pushed.clear();
    if (!Started || Suspended) return;
    ReadAvailable();
    Decoder.Reset();
}

void CursesTerminal::SetCursor(int x, int y, bool visible, bool block) {
    CursorX = x;
    CursorY = y;
    CursorVisible = visible;
    CursorBlock = block;
}

short CursesTerminal::PairOf(int fg, int bg) {
    if (!Colour) return 0;
    if (!Bright16) fg &= 7; // the bright half is shown with A_BOLD instead
    const int index = fg + 16 * bg;
    if (Pairs[static_cast<std::size_t>(index)] == 0) {
        if (NextPair >= COLOR_PAIRS) return 0;
        const short f = static_cast<short>(CursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
        init_pair(NextPair, f, CursesColour[bg]);
        Pairs[static_cast<std::size_t>(index)] = NextPair++;
    }
    return Pairs[static_cast<std::size_t>(index)];
}

void CursesTerminal::ChooseGlyphs() {
    // A glyph the locale's character set has is drawn as it is; the others fall back to the
    // terminal's line drawing set, and then to ASCII.
    std::mbstate_t state{};
    char mb[MB_LEN_MAX];
    for (int b = 0; b < 256; ++b) {
        const char32_t u = Cp866ToUnicode(static_cast<std::uint8_t>(b));
        state = std::mbstate_t{};
        // A glyph the terminal would draw two cells wide would shift the rest of the row.
        const bool shows =
            std::wcrtomb(mb, static_cast<wchar_t>(u), &state) != static_cast<size_t>(-1) &&
            wcwidth(static_cast<wchar_t>(u)) == 1;
        Glyph[static_cast<std::size_t>(b)] = shows ? u : 0;
        Fallback[static_cast<std::size_t>(b)] =
            static_cast<unsigned char>(Cp866ToAscii(static_cast<std::uint8_t>(b)));
    }
    auto acs = [&](std::initializer_list<int> bytes, chtype ch) {
        for (int b : bytes)
            Fallback[static_cast<std::size_t>(b)] = static_cast<unsigned>(ch);
    };
    acs({0xB3, 0xBA}, ACS_VLINE);
    acs({0xC4, 0xCD}, ACS_HLINE);
    acs({0xB4, 0xB5, 0xB6, 0xB9}, ACS_RTEE);
    acs({0xB7, 0xB8, 0xBB, 0xBF}, ACS_URCORNER);
    acs({0xBC, 0xBD, 0xBE, 0xD9}, ACS_LRCORNER);
    acs({0xC0, 0xC8, 0xD3, 0xD4}, ACS_LLCORNER);
    acs({0xC1, 0xCA, 0xCF, 0xD0}, ACS_BTEE);
    acs({0xC2, 0xCB, 0xD1, 0xD2}, ACS_TTEE);
    acs({0xC3, 0xC6, 0xC7, 0xCC}, ACS_LTEE);
    acs({0xC5, 0xCE, 0xD7, 0xD8}, ACS_PLUS);
    acs({0xC9, 0xD5, 0xD6, 0xDA}, ACS_ULCORNER);
    acs({0xB0, 0xB1, 0xB2}, ACS_CKBOARD);
    acs({0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE}, ACS_BLOCK);
    acs({0x18, 0x1E}, ACS_UARROW);
    acs({0x19, 0x1F}, ACS_DARROW);
    acs({0x10, 0x1A}, ACS_RARROW);
    acs({0x11, 0x1B}, ACS_LARROW);
    acs({0xF8}, ACS_DEGREE);
    acs({0xF9, 0xFA, 0x07}, ACS_BULLET);
}

void CursesTerminal::DrawCell(int x, int y, const Cell& c) {
    const int fg = c.Attr & 0x0F;
    const int bg = (c.Attr >> 4) & 0x07; // the blink bit is not shown
    attr_t attrs = A_NORMAL;
    if (fg >= 8 && (!Bright16 || !Colour)) attrs |= A_BOLD;
    if (!Colour && bg > (fg & 7)) attrs |= A_REVERSE; // light backgrounds of a mono screen
    const short pair = PairOf(fg, bg);
    const char32_t g = Glyph[c.Ch];
    if (g != 0) {
        wchar_t text[2] = {static_cast<wchar_t>(g), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(y, x, &cc);
    } else {
        mvaddch(y, x,
                static_cast<chtype>(Fallback[c.Ch]) | attrs |
                    static_cast<chtype>(COLOR_PAIR(pair)));
    }
}

void CursesTerminal::Flush() {
    if (!Started || Suspended) return;
    const int w = Buffer.Width(), h = Buffer.Height();
    const bool whole = Shown.Width() != w || Shown.Height() != h;
    if (whole) Shown = ScreenBuffer(w, h);
    bool changed = whole;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Cell& c = Buffer.At(x, y);
            if (!whole && Shown.At(x, y) == c) continue;
            DrawCell(x, y, c);
            Shown.At(x, y) = c;
            changed = true;
        }
    const bool inside = CursorX >= 0 && CursorY >= 0 && CursorX < w && CursorY < h;
    const int shape = CursorVisible && inside ? (CursorBlock ? 2 : 1) : 0;
    const bool cursorMoved = shape != ShownCursorShape ||
                             (shape != 0 && (CursorX != ShownCursorX || CursorY != ShownCursorY));
    // Nothing to tell the terminal: no output at all.
    if (!changed && !cursorMoved) return;
    if (shape != 0) move(CursorY, CursorX);
    curs_set(shape);
    ShownCursorX = CursorX;
    ShownCursorY = CursorY;
    ShownCursorShape = shape;
    refresh();
}

std::unique_ptr<Terminal> MakeCursesTerminal() {
    return std::make_unique<CursesTerminal>();
}

} // namespace term
