#pragma once
// Runs a shell script in another process, as another program changing files would, and waits
// for it to succeed.

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline void RunShell(const std::string& script) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0) << script;
}
