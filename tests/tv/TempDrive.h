/*
 * Gives each test its own host directory, reached as drive R: through RUX_DRIVE_R. SetUp sets the
 * variable before dos::InitDrives and TearDown clears it before the second call, while HostWrite
 * and HostRead go straight to the host files in binary mode.
 */
#pragma once
// A temporary host directory mapped as drive R: for the file stream tests, removed afterwards.

#include "dos/Dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TempDrive : public ::testing::Test {
protected:
    std::filesystem::path Root;

    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char templ[] = "/tmp/rux-tvobj-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        Root = std::filesystem::canonical(templ);
        ::setenv("RUX_DRIVE_R", Root.c_str(), 1);
        dos::InitDrives();
        ASSERT_TRUE(dos::DriveValid('R'));
    }

    void TearDown() override {
        ::unsetenv("RUX_DRIVE_R");
        // With an error_code, a failed removal does not throw, so InitDrives below still runs.
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
        dos::InitDrives();
    }

    void HostWrite(const std::string& name, const std::string& bytes) {
        std::ofstream(Root / name, std::ios::binary) << bytes;
    }

    [[nodiscard]] std::string HostRead(const std::string& name) const {
        std::ifstream in(Root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
