#pragma once
// A temporary host directory mapped as drive D: and made current, removed afterwards.

#include "dos/Dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class DosFixture : public ::testing::Test {
protected:
    std::filesystem::path Root;
    std::filesystem::path StartDir = std::filesystem::current_path();

    void SetUp() override {
        char templ[] = "/tmp/rux-dos-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        Root = std::filesystem::canonical(templ);
        ::setenv("RUX_DRIVE_D", Root.c_str(), 1);
        dos::InitDrives();
        dos::SetCurrentDrive('D');
        ASSERT_EQ(dos::GetCurrentDrive(), 'D');
    }

    void TearDown() override {
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            ::unsetenv((std::string("RUX_DRIVE_") + letter).c_str());
        std::filesystem::current_path(StartDir);
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Root, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Root, ec);
        dos::InitDrives();
    }

    /// Writes a host file below the root.
    void Touch(const std::string& relative, const std::string& content = "x") {
        std::filesystem::create_directories((Root / relative).parent_path());
        std::ofstream(Root / relative, std::ios::binary) << content;
    }

    /// Gives a directory changed behind the DOS services' back a time of its own, as the clock
    /// would some ticks later; changes within one tick of the directory time are seen late.
    void MarkChanged() { SetRootTime(Stamp += 10); }

    void SetRootTime(time_t seconds) {
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Root.c_str(), times, 0), 0);
    }
    time_t Stamp = 1'000'000'000;

    [[nodiscard]] bool HostExists(const std::string& relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(Root / relative));
    }

    [[nodiscard]] std::string HostRead(const std::string& relative) const {
        std::ifstream in(Root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
