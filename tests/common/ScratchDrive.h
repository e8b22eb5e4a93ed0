#pragma once
// A fresh host directory mapped as a DOS drive for the life of the object. When it goes, the
// directory is removed with everything in it, read-only entries too, and the mapping and the
// host's working directory are put back.

#include "common/DriveMapping.h"
#include "dos/Dos.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/// Whether the drive is only mapped, or also made the current DOS drive (relative DOS paths then
/// start in its root, and so do relative host paths).
enum class DriveRole { Mapped, Current };

class ScratchDrive {
public:
    explicit ScratchDrive(char letter = 'T', DriveRole role = DriveRole::Mapped)
        : Letter(letter), Root(MakeScratchDirectory()), Mapping(letter, Root) {
        if (!dos::DriveValid(letter)) Fail("is not there");
        // The DOS layer moves the host's working directory along with the current drive.
        if (role == DriveRole::Current) dos::SetCurrentDrive(letter);
        if (role == DriveRole::Current && dos::GetCurrentDrive() != letter)
            Fail("did not become current");
    }
    ~ScratchDrive() { Remove(); }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    /// The host path of an entry, such as /tmp/rux-drive-1a2b3c/sub/a.txt for "sub/a.txt".
    [[nodiscard]] std::string Host(std::string_view relative = "") const {
        return (Root / relative).string();
    }
    /// The DOS form with the letter case kept, such as T:\sub\a.txt for "sub/a.txt".
    [[nodiscard]] std::string Dos(std::string_view relative = "") const {
        std::string path = std::string(1, Letter) + ":\\" + std::string(relative);
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    /// Writes a host file, making the directories on the way.
    void Write(std::string_view relative, std::string_view bytes) const {
        std::filesystem::create_directories((Root / relative).parent_path());
        std::ofstream out(Root / relative, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + Host(relative));
    }
    void MakeDir(std::string_view relative) const {
        std::filesystem::create_directories(Root / relative);
    }
    /// A host file's bytes; nothing when it cannot be read.
    [[nodiscard]] std::optional<std::string> Read(std::string_view relative) const {
        std::ifstream in(Root / relative, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// True for any entry, a dangling link too.
    [[nodiscard]] bool Exists(std::string_view relative) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(Root / relative, ignored));
    }
    /// Host names of the entries of a directory, sorted.
    [[nodiscard]] std::vector<std::string> List(std::string_view relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root / relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    [[nodiscard]] std::time_t ModTime(std::string_view relative) const {
        struct stat st {};
        if (::stat(Host(relative).c_str(), &st) != 0) return -1;
        return st.st_mtime;
    }
    /// Sets the modification time and leaves the access time alone.
    void SetModTime(std::string_view relative, std::time_t seconds) const {
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        if (::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0) != 0)
            throw std::runtime_error("cannot set the time of " + Host(relative));
    }
    /// Gives a directory changed behind the DOS services' back a time of its own, as the clock
    /// would some ticks later: they see a change within one tick of a directory's time late.
    void MarkChanged(std::string_view relative = "") { SetModTime(relative, Stamp += 10); }

    const char Letter;
    const std::filesystem::path Root;

private:
    void Remove() const {
        std::error_code ignored;
        std::filesystem::current_path(StartDir, ignored);
        // A test may have taken the write or search right away to provoke an error.
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root, ignored)) {
            if (!entry.is_symlink(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(Root, ignored);
    }
    // A constructor that throws runs no destructor: the directory goes here.
    [[noreturn]] void Fail(const std::string& what) const {
        Remove();
        throw std::runtime_error(std::string("drive ") + Letter + ": " + what);
    }
    static std::filesystem::path MakeScratchDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "rux-drive-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch directory like " + pattern);
        return std::filesystem::canonical(pattern);
    }

    std::filesystem::path StartDir = std::filesystem::current_path();
    DriveMapping Mapping;
    std::time_t Stamp = 1'000'000'000;
};
