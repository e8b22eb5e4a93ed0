#include "launch/TChildScreen.h"

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

TChildScreen RealScreen;
TChildScreen* Installed = nullptr;

} // namespace

void TChildScreen::Write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void TChildScreen::WaitForKey() {
    // The interface has given the terminal back in its plain mode, where a key would wait for
    // Enter: for this one key the line discipline is switched off and on again. Ctrl+C is a key
    // here too, as it is in the interface, so it cannot end the file manager.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    termios saved{};
    if (::tcgetattr(fd, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcflush(fd, TCIFLUSH);
        if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
            char ch = 0;
            while (::read(fd, &ch, 1) < 0) {
            }
            // A function key is several bytes: take the rest of it too.
            pollfd p{fd, POLLIN, 0};
            while (::poll(&p, 1, 30) > 0 && ::read(fd, &ch, 1) > 0) {
            }
            ::tcsetattr(fd, TCSANOW, &saved);
        }
    }
    ::close(fd);
}

TChildScreen& TChildScreen::Current() {
    return Installed != nullptr ? *Installed : RealScreen;
}

void TChildScreen::Install(TChildScreen* screen) {
    Installed = screen;
}
