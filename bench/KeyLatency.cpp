// Runs a program in a pseudo-terminal of 100 x 30 and plays a scenario on it, to time how long
// a key takes to be answered on the screen. Each step is one argument:
//   wait:TEXT          reads the output until it shows TEXT (20 s at most)
//   send:KEYS          writes the keys (\e, \r, \t and \\ as in C)
//   sleep:MS           waits, reading the output meanwhile
//   probe:KEYS:TEXT    writes the keys and prints the milliseconds until the output shows TEXT
// Text is looked for in what the program wrote since the last wait or probe.
// Usage: rux_key_latency STEP... -- COMMAND [ARGUMENTS...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
        case 'e': out += '\x1b'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += s[i]; break;
        }
    }
    return out;
}

class Session {
public:
    Session(char** command) {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        Child = forkpty(&Master, nullptr, nullptr, &size);
        if (Child < 0) {
            std::perror("forkpty");
            std::exit(1);
        }
        if (Child == 0) {
            execvp(command[0], command);
            std::perror(command[0]);
            _exit(127);
        }
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    }
    ~Session() {
        kill(Child, SIGTERM);
        Drain(100);
        waitpid(Child, nullptr, 0);
        close(Master);
    }

    // Reads what is there, waiting up to timeoutMs for the first byte; false at the end.
    bool Read(int timeoutMs) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return true;
        char buf[65536];
        for (;;) {
            const ssize_t n = read(Master, buf, sizeof buf);
            if (n > 0) {
                Seen.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0 && errno == EAGAIN;
        }
    }
    void Drain(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end)
            if (!Read(5)) return;
    }
    bool WaitFor(const std::string& text, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (const auto at = Seen.find(text); at != std::string::npos) {
                Seen.erase(0, at + text.size());
                return true;
            }
            if (Clock::now() >= end || !Read(1)) return false;
        }
    }
    void Send(const std::string& keys) {
        if (write(Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            std::perror("write");
    }
    void Forget() { Seen.clear(); }

private:
    int Master = -1;
    pid_t Child = -1;
    std::string Seen;
};

} // namespace

int main(int argc, char** argv) {
    int split = 1;
    while (split < argc && std::strcmp(argv[split], "--") != 0)
        ++split;
    if (split + 1 >= argc) {
        std::fprintf(stderr, "usage: %s STEP... -- COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Session session(argv + split + 1);
    for (int i = 1; i < split; ++i) {
        const std::string step = argv[i];
        const std::size_t colon = step.find(':');
        const std::string kind = step.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (kind == "wait") {
            if (!session.WaitFor(rest, 20000)) {
                std::fprintf(stderr, "the screen never showed: %s\n", rest.c_str());
                return 1;
            }
        } else if (kind == "send") {
            session.Send(Unescape(rest));
        } else if (kind == "sleep") {
            session.Drain(std::atoi(rest.c_str()));
        } else if (kind == "probe") {
            const std::size_t sep = rest.rfind(':');
            const std::string keys = Unescape(rest.substr(0, sep));
            const std::string text = rest.substr(sep + 1);
            session.Forget();
            const auto start = Clock::now();
            session.Send(keys);
            if (!session.WaitFor(text, 20000)) {
                std::fprintf(stderr, "no answer to the probe: %s\n", text.c_str());
                return 1;
            }
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.3f\n", ms);
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "unknown step: %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
