/*
 * Gives a test a DOS drive of its own, backed by a fresh host directory that lives as long as the
 * object. The constructor publishes the directory through an environment variable named after the
 * drive letter, moves the process into it and has the drives set up again; the destructor reverses
 * this and deletes the tree. Environment and current directory belong to the whole process, so
 * objects that overlap must be destroyed in reverse order of creation. Files are reached by paths
 * relative to the root, in host form or in DOS form.
 */
#pragma once
// A temporary directory mapped as a DOS drive and made the current one, for the tests of the
// recoding and the start-up.

#include "dos/Dos.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

class TestDrive {
public:
    explicit TestDrive(char letter = 'T') : Letter(letter) {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rux-test-XXXXXX";
        Root = mkdtemp(pattern);
        // Must be read before the move below, or the destructor would return to the directory it
        // deletes.
        OldDir = std::filesystem::current_path();
        Variable = std::string("RUX_DRIVE_") + letter;
        setenv(Variable.c_str(), Root.c_str(), 1);
        std::filesystem::current_path(Root);
        // Comes last, when both the variable and the current directory are in place.
        dos::InitDrives();
    }
    ~TestDrive() {
        // The process leaves the directory before it is removed.
        std::filesystem::current_path(OldDir);
        unsetenv(Variable.c_str());
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
        dos::InitDrives();
    }
    // A copy would delete the directory while the first object still uses it.
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    [[nodiscard]] std::string Host(std::string_view relative) const {
        return Root + "/" + std::string(relative);
    }
    /// The DOS form, such as T:\A.TXT for "a.txt"; backslashes for subdirectories.
    [[nodiscard]] std::string Dos(std::string_view relative) const {
        // Letter case is kept: "data/a.txt" on drive T gives T:\data\a.txt.
        std::string path = std::string(1, Letter) + ":\\" + std::string(relative);
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
        return path;
    }
    void Write(std::string_view relative, std::string_view bytes) const {
        // Missing parent directories are made first, since ofstream creates only the file. An
        // existing file is replaced.
        std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
        std::ofstream(Host(relative), std::ios::binary)
            .write(bytes.data(), static_cast<long>(bytes.size()));
    }
    [[nodiscard]] std::optional<std::string> Read(std::string_view relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// Host names of the entries of a directory, sorted.
    [[nodiscard]] std::vector<std::string> List(std::string_view relative = "") const {
        std::vector<std::string> names;
        // Subdirectories are listed by name but not entered. The iterator's order is unspecified,
        // hence the sort.
        for (const auto& entry : std::filesystem::directory_iterator(Host(relative))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    char Letter;
    std::string Root;

private:
    std::filesystem::path OldDir;
    std::string Variable;
};
