/*
 * Finds the place for the program's own files and words the messages about it. UserDirPath takes a
 * base directory from the environment or the password database, makes or checks the program's
 * directory below it, and then turns the host path into a DOS path. Failures come back as an empty
 * path with the reason in problem.
 */
#include "dos/OwnFiles.h"

#include "dos/Cp866.h"
#include "dos/HostFs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

std::string HomeDirectory() {
    // A relative HOME is passed over like a missing one, since the result must not depend on the
    // current directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // Started without HOME (from a service, or env -i): the password database knows it.
    if (const passwd* pw = ::getpwuid(::getuid());
        pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

// The base directory of that kind. A relative XDG value is to be ignored, as the base
// directory rules say.
std::string BaseDirectory(UserDir kind) {
    const char* variable = kind == UserDir::State ? "XDG_STATE_HOME" : "XDG_CONFIG_HOME";
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    return JoinHost(home, kind == UserDir::State ? ".local/state" : ".config");
}

// Makes the directory and those on the way; false with errno set when one cannot be made.
bool MakeDirectories(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = ParentHost(path);
    // The parents are made first, by recursion, until one exists. The test against the path itself
    // ends the recursion where a path is its own parent.
    if (parent != path && !parent.empty() && !MakeDirectories(parent)) return false;
    // EEXIST counts as success, because another process may have made the directory after the stat
    // above.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

bool ProgramDirWritable() {
    char buffer[PATH_MAX];
    // The link is resolved to the real executable, so a program started through a symbolic link is
    // judged by the directory it really lies in.
    if (::realpath("/proc/self/exe", buffer) == nullptr) return false;
    return ::access(ParentHost(buffer).c_str(), W_OK) == 0;
}

std::string UserDirPath(UserDir kind, std::string_view program, bool make, std::string& problem) {
    problem.clear();
    const std::string base = BaseDirectory(kind);
    if (base.empty()) {
        problem = "no home directory";
        return {};
    }
    std::string name = LowerAscii(program);
    // The program name is put in lower case for the host, so RUX gives a directory named rux.
    const std::string host = JoinHost(base, Cp866ToUtf8(name));
    struct stat st {};
    if (make ? !MakeDirectories(host) : ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // errno is saved at once, before the conversion and string work below can change it.
        const int error = errno;
        std::string text;
        Utf8ToCp866(host, text);
        problem = text + ": " + std::strerror(error);
        return {};
    }
    if (auto dos = HostToDos(host)) return *dos;
    // A letter is mapped only after HostToDos found no drive for the directory. The new drive's
    // root is the directory itself, so the letter and colon are the whole answer.
    if (const char letter = MapFreeLetter(host); letter != 0) return std::string(1, letter) + ":";
    std::string text;
    Utf8ToCp866(host, text);
    problem = text + ": no drive letter is free for it";
    return {};
}

std::string ErrorText(DosError error) {
    switch (error) {
    case deOk: return "no error";
    case deFileNotFound: return "file not found";
    case dePathNotFound: return "path not found";
    case deTooManyOpenFiles: return "too many open files";
    case deAccessDenied: return "access denied";
    case deInvalidHandle: return "invalid handle";
    case deNotEnoughMemory: return "not enough memory";
    case deInvalidDrive: return "invalid drive";
    case deNotSameDevice: return "not the same device";
    default: return "DOS error " + std::to_string(error);
    }
}

std::string PathForMessage(std::string_view dosPath) {
    // The path need not exist: a name that could be created also has a host path. The given text
    // is returned when the path cannot be located.
    const auto host = HostPath(dosPath);
    if (!host) return std::string(dosPath);
    std::string text;
    Utf8ToCp866(*host, text);
    return text;
}

} // namespace dos
