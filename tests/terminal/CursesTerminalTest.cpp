/*
 * Runs the curses terminal on the slave side of a pseudo-terminal and checks what it draws, which
 * events it reads and how it leaves the tty modes. Output gathers the bytes sent into one growing
 * log, so a test notes the log's size before a step and searches from there. SameModes compares
 * the tty with the modes saved in SetUp. For job control the terminal runs in a forked child
 * instead, and the parent signals it and polls for its state and output.
 */
#include "terminal/CursesTerminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using term::InputEvent;
using term::InputKind;

// A pseudo-terminal that the curses terminal takes; the test plays the terminal emulator on
// the master side.
class PseudoTerminal : public testing::Test {
protected:
    void SetUp() override {
        // The escape sequences the tests look for depend on the terminal type, so it is fixed here
        // and not taken from the environment.
        setenv("TERM", "xterm-256color", 1);
        // O_NOCTTY keeps the pair from becoming the test's controlling terminal, so keys typed
        // here cannot signal the test itself.
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(Master, 0);
        ASSERT_EQ(grantpt(Master), 0);
        ASSERT_EQ(unlockpt(Master), 0);
        Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
        ASSERT_GE(Slave, 0);
        SetSize(80, 25);
        // Without O_NONBLOCK the read loop in Output would wait forever once the log is drained.
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        // The baseline for SameModes, so it must be read before a terminal starts on the slave.
        ASSERT_EQ(tcgetattr(Slave, &Before), 0);
    }
    void TearDown() override {
        // A descriptor is still -1 if SetUp stopped early.
        if (Slave >= 0) close(Slave);
        if (Master >= 0) close(Master);
    }
    void SetSize(int w, int h) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(w);
        ws.ws_row = static_cast<unsigned short>(h);
        // Both sides of the pair share one window size, so setting it on the master changes what
        // the slave reports.
        ioctl(Master, TIOCSWINSZ, &ws);
    }
    // Everything the program has written so far.
    std::string Output() {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(Master, buf, sizeof buf);
            if (n <= 0) break;
            Written.append(buf, static_cast<std::size_t>(n));
        }
        return Written;
    }
    void Type(std::string_view bytes) {
        ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    bool SameModes() {
        termios now{};
        tcgetattr(Slave, &now);
        // Only the four flag words are compared; control characters and speeds are not.
        return now.c_iflag == Before.c_iflag && now.c_oflag == Before.c_oflag &&
               now.c_lflag == Before.c_lflag && now.c_cflag == Before.c_cflag;
    }

    int Master = -1, Slave = -1;
    termios Before{};
    std::string Written;
};

TEST_F(PseudoTerminal, DrawsGlyphsReadsKeysAndGivesTheTtyBack) {
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    EXPECT_FALSE(SameModes()) << "raw mode is on while the interface runs";
    EXPECT_EQ(t.Screen().Width(), 80);
    EXPECT_EQ(t.Screen().Height(), 25);
    std::string out = Output();
    for (const char* mode : {"\x1b[?1002h", "\x1b[?1006h", "\x1b[>4;1m", "\x1b="})
        EXPECT_NE(out.find(mode), std::string::npos) << "mode request " << mode + 1;

    t.Screen().At(0, 0) = term::Cell{0xC9, 0x1F};
    t.Screen().At(1, 0) = term::Cell{0x80, 0x1F};
    t.Screen().At(2, 0) = term::Cell{0x01, 0x1F};
    t.Flush();
    out = Output();
    EXPECT_NE(out.find("\u2554\u0410\u263A"), std::string::npos) << "╔А☺ in UTF-8";

    // Output returns the whole log, and its size marks where the next redraw begins.
    const std::size_t before = Output().size();
    t.Screen().At(5, 5).Ch = 'Q';
    t.Flush();
    const std::string redraw = Output().substr(before);
    EXPECT_NE(redraw.find('Q'), std::string::npos);
    EXPECT_EQ(redraw.find("\u2554"), std::string::npos) << "unchanged cells are not sent again";

    // Six inputs in one write, which the terminal must split by itself: Up, x, a mouse press, a
    // Cyrillic letter, Ctrl+Enter and the grey minus. The Cyrillic letter comes back as 0x2DE7:
    // the scan code of the X key with its cp866 byte.
    Type("\x1b[A"
         "x"
         "\x1b[<0;5;3M"
         "\xd1\x87"
         "\x1b[13;5u"
         "\x1bOm");
    const struct {
        InputKind Kind;
        std::uint16_t Code;
    } expected[] = {{InputKind::Key, 0x4800}, {InputKind::Key, 0x2D78}, {InputKind::MouseDown, 0},
                    {InputKind::Key, 0x2DE7}, {InputKind::Key, 0x1C0A}, {InputKind::Key, 0x4A2D}};
    for (const auto& e : expected) {
        InputEvent ev;
        ASSERT_TRUE(t.GetInput(ev, 2000));
        EXPECT_EQ(ev.Kind, e.Kind);
        EXPECT_EQ(ev.KeyCode, e.Code);
        if (ev.Kind == InputKind::MouseDown) {
            // Mouse reports count from one and events from zero, so 5;3 becomes column 4, row 2.
            EXPECT_EQ(ev.X, 4);
            EXPECT_EQ(ev.Y, 2);
        }
    }
    InputEvent ev;
    Type("\x1b");
    ASSERT_TRUE(t.GetInput(ev, 2000));
    EXPECT_EQ(ev.KeyCode, 0x011B) << "a lone ESC is the Esc key once the delay passed";
    EXPECT_FALSE(t.GetInput(ev, 0)) << "nothing more is waiting";

    t.PushKey(0x3B00);
    Type("a");
    ASSERT_TRUE(t.GetInput(ev, 2000));
    EXPECT_EQ(ev.KeyCode, 0x3B00) << "the pushed key comes first";

    t.Stop();
    EXPECT_TRUE(SameModes());
    out = Output();
    for (const char* mode : {"\x1b[?1002l", "\x1b[?1006l", "\x1b[>4m"})
        EXPECT_NE(out.find(mode), std::string::npos) << "mode reset " << mode + 1;
}

TEST_F(PseudoTerminal, ResizeGivesAResizeEventAndTheNewSize) {
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    SetSize(100, 30);
    raise(SIGWINCH); // the pseudo-terminal is not our controlling terminal, so say it ourselves
    InputEvent ev;
    ASSERT_TRUE(t.GetInput(ev, 2000));
    EXPECT_EQ(ev.Kind, InputKind::Resize);
    EXPECT_EQ(ev.X, 100);
    EXPECT_EQ(ev.Y, 30);
    EXPECT_EQ(t.Screen().Width(), 100);
    SetSize(60, 20);
    raise(SIGWINCH);
    ASSERT_TRUE(t.GetInput(ev, 2000));
    EXPECT_TRUE(term::ScreenTooSmall(t.Screen()));
    EXPECT_NE(term::TooSmallMessage(60, 20).find("60 x 20"), std::string::npos);
    t.Stop();
}

TEST_F(PseudoTerminal, SuspendGivesTheTtyBackAndResumeTakesItAgain) {
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    t.Screen().At(0, 0).Ch = 'R';
    t.Flush();
    t.Suspend();
    EXPECT_TRUE(SameModes());
    // Taken after Suspend, so the mode request and the R below can only come from Resume.
    const std::size_t before = Output().size();
    t.Resume();
    EXPECT_FALSE(SameModes());
    const std::string again = Output().substr(before);
    EXPECT_NE(again.find("\x1b[?1002h"), std::string::npos) << "modes are asked for again";
    EXPECT_NE(again.find('R'), std::string::npos) << "the screen is drawn again";
    t.Stop();
    EXPECT_TRUE(SameModes());
}

TEST_F(PseudoTerminal, NoDescriptorOfTheTerminalReachesAChild) {
    struct stat slave {};
    ASSERT_EQ(fstat(Slave, &slave), 0);
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    int held = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st {};
        // A device number equal to the slave's finds the descriptors that lead to the same tty.
        // The fixture's own slave is passed over because the test opened it without the
        // close-on-exec flag.
        if (fd == Slave || fstat(fd, &st) != 0 || st.st_rdev != slave.st_rdev) continue;
        ++held;
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
    }
    // With no descriptor found, the loop above would pass without having checked one.
    EXPECT_GE(held, 1);
    t.Stop();
}

TEST_F(PseudoTerminal, RestoreTerminalNowUndoesTheModesAndStopStillWorks) {
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    Output();
    term::RestoreTerminalNow();
    EXPECT_TRUE(SameModes());
    EXPECT_NE(Output().find("\x1b[?1002l"), std::string::npos);
    term::RestoreTerminalNow(); // a second call does nothing
    t.Stop();
    EXPECT_TRUE(SameModes());
}

TEST_F(PseudoTerminal, AFlushWithNothingNewSendsNothing) {
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    t.Screen().At(3, 2) = term::Cell{'A', 0x07};
    t.SetCursor(5, 5, true, false);
    t.Flush();
    const std::size_t shown = Output().size();
    t.Flush();
    EXPECT_EQ(Output().size(), shown) << "nothing changed";
    // Only the column changes, so a flush has to compare the cursor as well as the cells.
    t.SetCursor(6, 5, true, false);
    t.Flush();
    EXPECT_GT(Output().size(), shown) << "the cursor moved";
    const std::size_t moved = Output().size();
    t.Screen().At(4, 2) = term::Cell{'B', 0x07};
    t.Flush();
    EXPECT_GT(Output().size(), moved) << "a cell changed";
    t.Stop();
}

TEST_F(PseudoTerminal, WithoutAnAlternateScreenTheScreenIsClearedAtTheEnd) {
    // A vt100 has no alternate screen to leave, so stopping has to clear the one in use. The inner
    // block destroys this terminal before TERM changes for the next.
    setenv("TERM", "vt100", 1);
    {
        term::CursesTerminal t(Slave);
        ASSERT_TRUE(t.Start());
        const std::size_t before = Output().size();
        t.Stop();
        const std::string out = Output().substr(before);
        EXPECT_NE(out.find("\x1b[H\x1b[J"), std::string::npos) << "the screen is cleared";
        // Terminal descriptions mark delays as $<50> inside their strings; written raw, such a
        // mark would show up on the screen.
        EXPECT_EQ(out.find("$<"), std::string::npos) << "no padding mark is written as text";
    }
    setenv("TERM", "xterm-256color", 1);
    term::CursesTerminal t(Slave);
    ASSERT_TRUE(t.Start());
    const std::size_t before = Output().size();
    t.Stop();
    EXPECT_EQ(Output().find("\x1b[H\x1b[J", before), std::string::npos)
        << "the main screen comes back instead";
}

// When the description and the tty's erase character name the same byte, that byte is BackSpace;
// when they name different ones, both are. An empty description leaves the choice to the erase
// character, and an erase character that is neither DEL nor Ctrl+H, such as 0 or 0x17, leaves it
// to the description.
TEST(Backspace, EitherOfDelAndCtrlHWhereDescriptionAndTtyDisagree) {
    using Sends = term::KeyDecoder::BackspaceSends;
    const struct {
        const char* Kbs;
        unsigned char Erase;
        Sends Expected;
    } cases[] = {
        {"\x7f", 0x7F, Sends::Del},    {"\x08", 0x08, Sends::CtrlH}, {"\x08", 0x7F, Sends::Either},
        {"\x7f", 0x08, Sends::Either}, {"", 0x08, Sends::CtrlH},     {"", 0x7F, Sends::Del},
        {"\x08", 0, Sends::CtrlH},     {"\x7f", 0x17, Sends::Del},
    };
    for (const auto& c : cases)
        EXPECT_EQ(term::BackspaceOf(c.Kbs, c.Erase), c.Expected)
            << testing::PrintToString(std::string(c.Kbs)) << " " << int{c.Erase};
}

// The terminal in a child process of its own group, so that stopping the job stops only it.
class JobControl : public PseudoTerminal {
protected:
    void TearDown() override {
        // The check matters: kill with -1 would signal every process the user may signal. SIGKILL
        // also ends a child that is stopped.
        if (Child > 0) {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
        PseudoTerminal::TearDown();
    }
    void StartChild() {
        Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // Parent and child both set the group, so it is in place whichever of them runs first.
            setpgid(0, 0);
            term::CursesTerminal t(Slave);
            // The child leaves through _exit, so it runs neither the fixture's TearDown nor the
            // rest of the test program. The code tells the cause: 2 for a failed start, 3 for an
            // unexpected key, 4 when input ends or times out.
            if (!t.Start()) _exit(2);
            t.Screen().At(0, 0).Ch = 'R';
            t.Flush();
            InputEvent ev;
            while (t.GetInput(ev, 10000)) {
                if (ev.Kind == InputKind::Key && (ev.KeyCode & 0xFF) == 'q') {
                    t.Stop();
                    _exit(0);
                }
                if (ev.Kind == InputKind::Key) _exit(3); // Ctrl+Z must not arrive as a key
            }
            _exit(4);
        }
        setpgid(Child, Child);
        // Waits for output from the child, so that a test does not signal it straight after the
        // fork.
        ASSERT_TRUE(WaitOutput("R"));
    }
    // Waits for the child to stop (or end); false after five seconds.
    bool WaitStatus(bool stopped) {
        // 500 rounds of 10 ms make the five seconds.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            // WUNTRACED reports a stop as well as an end, and WNOHANG returns 0 while neither has
            // happened, so the loop can give up in time.
            const pid_t r = waitpid(Child, &status, WNOHANG | WUNTRACED);
            if (r == Child) {
                if (stopped) return WIFSTOPPED(status);
                // The child has been reaped and its id may be used again, so TearDown must not
                // signal it.
                Child = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            usleep(10000);
        }
        return false;
    }
    // Polls for up to five seconds. The search starts at Seen, so text from an earlier stage does
    // not count.
    bool WaitOutput(std::string_view text) {
        for (int i = 0; i < 500; ++i) {
            if (Output().find(text, Seen) != std::string::npos) return true;
            usleep(10000);
        }
        return false;
    }
    pid_t Child = -1;
    std::size_t Seen = 0;
};

TEST_F(JobControl, CtrlZAndSigtstpStopWithTheTerminalGivenBackAndContinueRedraws) {
    StartChild();
    // The second round also shows that stopping still works after one stop and continue.
    for (const bool byKey : {true, false}) {
        const std::size_t before = Output().size();
        if (byKey)
            Type("\x1a");
        else
            kill(Child, SIGTSTP);
        ASSERT_TRUE(WaitStatus(true)) << (byKey ? "Ctrl+Z" : "SIGTSTP") << " stops the job";
        EXPECT_TRUE(SameModes()) << "the tty is in its own modes while stopped";
        EXPECT_NE(Output().find("\x1b[?1002l", before), std::string::npos) << "mouse reporting off";
        // Skips all that was written up to the stop, including the first R, so the matches below
        // must come from the continued child.
        Seen = Output().size();
        kill(Child, SIGCONT);
        EXPECT_TRUE(WaitOutput("\x1b[?1002h")) << "the modes are taken again";
        EXPECT_TRUE(WaitOutput("R")) << "and the screen drawn again";
    }
    Type("q");
    EXPECT_TRUE(WaitStatus(false)) << "the program goes on as before";
}

} // namespace
