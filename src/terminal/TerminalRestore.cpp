#include "terminal/TerminalRestore.h"

#include "terminal/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace term {

namespace {

// Everything here is plain data written before the handlers are installed, so that a handler
// only reads it and calls write and tcsetattr, which are safe in a signal handler.
volatile std::sig_atomic_t Active = 0;
int Fd = -1;
termios Original{};
char Off[512];
std::size_t OffLength = 0;

// Every signal whose default action ends the process and that a handler can catch.
constexpr int HandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,  SIGSEGV, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,  SIGSYS,  SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,  SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT};
struct sigaction Previous[std::size(HandledSignals)];
bool Installed[std::size(HandledSignals)] = {};
bool ExitHookSet = false;

void OnSignal(int sig) {
    const int savedErrno = errno;
    RestoreTerminalNow();
    // The signal now takes the course it had before us: the handler that was there, or the
    // default action once this handler returns.
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
        if (HandledSignals[i] == sig && Installed[i]) {
            sigaction(sig, &Previous[i], nullptr);
            Installed[i] = false;
        }
    raise(sig);
    errno = savedErrno;
}

void AtExit() {
    RestoreTerminalNow();
}

} // namespace

void TerminalRestore::Arm(int fd, const termios& original, std::string_view offSequence) {
    Active = 0;
    Fd = fd;
    Original = original;
    OffLength = std::min(offSequence.size(), sizeof(Off));
    std::memcpy(Off, offSequence.data(), OffLength);
    Active = 1;
    if (!ExitHookSet) {
        std::atexit(AtExit);
        ExitHookSet = true;
    }
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        if (Installed[i]) continue;
        struct sigaction old {};
        sigaction(HandledSignals[i], nullptr, &old);
        // A signal the parent told us to ignore (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        if (sigaction(HandledSignals[i], &sa, &Previous[i]) == 0) Installed[i] = true;
    }
}

void TerminalRestore::Disarm() {
    Active = 0;
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
        if (Installed[i]) {
            sigaction(HandledSignals[i], &Previous[i], nullptr);
            Installed[i] = false;
        }
}

void RestoreTerminalNow() {
    if (!Active) return;
    Active = 0;
    std::size_t done = 0;
    while (done < OffLength) {
        const ssize_t n = write(Fd, Off + done, OffLength - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    tcsetattr(Fd, TCSANOW, &Original);
}

} // namespace term
