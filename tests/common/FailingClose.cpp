/*
 * The linker sends close() calls to the wrapper, which compares the descriptor's file name under
 * /proc with the one armed name and reports a failure once on a match.
 */
#include "common/FailingClose.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace {

std::string& Armed() {
    static std::string name;
    return name;
}

std::string HostNameOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n <= 0) return {};
    const std::string path(target, static_cast<std::size_t>(n));
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

extern "C" int __real_close(int fd);

extern "C" int __wrap_close(int fd) {
    if (Armed().empty() || HostNameOf(fd) != Armed()) return __real_close(fd);
    Armed().clear();
    // The name was looked up while the descriptor was still open. errno is set after the real
    // close, which could overwrite it.
    __real_close(fd);
    errno = EIO;
    return -1;
}

namespace testseam {

void FailNextCloseOf(std::string hostName) {
    Armed() = std::move(hostName);
}

bool CloseFailurePending() {
    return !Armed().empty();
}

} // namespace testseam
