#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"
#include "dos/DirCache.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dos {

namespace {

int LastExitCode = 0;

bool IsProgram(const std::string& host) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(host.c_str(), X_OK) == 0;
}

// A bare name is looked up in the host's PATH with the DOS name rules, so NANO.EXE finds nano.
std::optional<std::string> FindInPath(std::string_view name) {
    // The host's own PATH, as the host wrote it: it never becomes text of the system.
    const char* raw = std::getenv("PATH");
    const std::string path = raw == nullptr ? std::string() : std::string(raw);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        start = end + 1;
        const auto view = DirCache::Instance().Get(dir);
        if (!view) continue;
        if (const DirEntry* e = view->Find(name)) {
            const std::string host = JoinHost(dir, e->HostName);
            if (IsProgram(host)) return host;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SplitWords(std::string_view tail) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char ch : tail) {
        if (ch == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// A word written as a DOS path: with a drive letter or a backslash.
bool InDosForm(const std::string& word) {
    const bool drive = word.size() >= 2 && word[1] == ':' &&
                       ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
    return drive || word.find('\\') != std::string::npos;
}

// Only a DOS path that names something becomes a host path: an option such as -n stays as
// typed even where a file of that name exists.
std::string HostArgument(const std::string& word) {
    HostTarget target;
    if (InDosForm(word) && Locate(word, target) == deOk && target.Exists) return target.Host();
    return Cp866ToUtf8(word);
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The command processor of a host without COMSPEC: it knows DEL (ERASE) with a pattern.
DosError BuiltInCommand(std::string_view tail) {
    std::string text = TrimBlanks(tail);
    if (text.size() >= 2 && text[0] == '/' && (text[1] == 'C' || text[1] == 'c'))
        text = TrimBlanks(std::string_view(text).substr(2));
    const std::size_t blank = text.find_first_of(" \t");
    const std::string command = UpperAscii(text.substr(0, blank));
    const std::vector<std::string> args = SplitWords(
        blank == std::string::npos ? std::string_view() : std::string_view(text).substr(blank));
    if ((command != "DEL" && command != "ERASE") || args.size() != 1) {
        LastExitCode = 1;
        return deFileNotFound;
    }
    std::string dir, name, ext;
    FSplit(FExpand(args[0]), dir, name, ext);
    std::vector<std::string> matches;
    SearchRec rec;
    for (DosError e = FindFirst(args[0], 0, rec); e == deOk; e = FindNext(rec))
        matches.push_back(rec.Name);
    bool allDeleted = !matches.empty();
    for (const std::string& m : matches)
        if (Erase(dir + m) != deOk) allDeleted = false;
    LastExitCode = allDeleted ? 0 : 1;
    return deOk;
}

} // namespace

std::string GetEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    std::string text;
    if (value != nullptr) (void)Utf8ToCp866(value, text);
    return text;
}

std::string ProgramPath() {
    EnsureDrives();
    char buffer[PATH_MAX];
    if (::realpath("/proc/self/exe", buffer) == nullptr) return {};
    return HostToDos(buffer).value_or(std::string());
}

DosError Exec(std::string_view program, std::string_view commandTail) {
    EnsureDrives();
    if (program.empty()) return deFileNotFound;
    std::string host;
    if (program.front() == '/' && IsProgram(Cp866ToUtf8(program))) {
        // A host path, as COMSPEC and SHELL hold them on Linux.
        host = Cp866ToUtf8(program);
    } else if (program.find_first_of("\\/:") != std::string_view::npos) {
        HostTarget target;
        if (const DosError e = Locate(program, target); e != deOk) return e;
        if (!target.Exists) return deFileNotFound;
        host = target.Host();
    } else if (const auto found = FindInPath(program)) {
        host = *found;
    } else {
        return deFileNotFound;
    }

    std::vector<std::string> args{host};
    for (const std::string& word : SplitWords(commandTail))
        args.push_back(HostArgument(word));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = DriveCurrentHost(GetCurrentDrive());

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return FromErrno(errno);
    // Ctrl+C in the child's terminal must stop the child, not the file manager.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        ::close(report[0]);
        if (!cwd.empty()) (void)::chdir(cwd.c_str());
        ::execv(host.c_str(), argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    DosError result = deOk;
    if (pid < 0) {
        result = FromErrno(errno);
    } else {
        int childError = 0;
        ssize_t n;
        do {
            n = ::read(report[0], &childError, sizeof childError);
        } while (n < 0 && errno == EINTR);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (n == static_cast<ssize_t>(sizeof childError)) {
            result = FromErrno(childError);
        } else if (WIFEXITED(status)) {
            LastExitCode = WEXITSTATUS(status) & 0xFF;
        } else if (WIFSIGNALED(status)) {
            // A crash must not look like success: report it as shells do.
            LastExitCode = (128 + WTERMSIG(status)) & 0xFF;
        }
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

int DosExitCode() {
    return LastExitCode;
}

DosError RunCommandProcessor(std::string_view commandTail) {
    const std::string comspec = GetEnv("COMSPEC");
    if (!comspec.empty()) return Exec(comspec, commandTail);
    return BuiltInCommand(commandTail);
}

} // namespace dos
