// Times a create, a rename and an erase through the DOS services in directories of many
// entries, beside the same host calls (open, rename, unlink) in a twin directory, in
// alternating rounds. The cost of one change should not grow with the directory.
// Usage: rux_dir_change_bench [WORK_DIR] [ROUNDS] [SIZES...]

#include "dos/Dos.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Long names, so that every entry has an alias and all of them share one stem.
std::string EntryName(int i) {
    return "document number " + std::to_string(100000 + i) + ".txt";
}

void MakeDirectory(const fs::path& dir, int files) {
    fs::create_directories(dir);
    int present = 0;
    for (const auto& e : fs::directory_iterator(dir))
        present += e.is_regular_file() ? 1 : 0;
    if (present == files) return;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < files; ++i) {
        const int fd = ::open((dir / EntryName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
}

// One change of each kind per step through the DOS services: create, rename, erase.
bool DosRound(const std::string& dir, int steps, int round) {
    for (int i = 0; i < steps; ++i) {
        const std::string tag = std::to_string(round * 10000 + i);
        const std::string made = dir + "\\NEW" + tag + ".TXT";
        const std::string renamed = dir + "\\Renamed file " + tag + ".txt";
        dos::File f;
        if (f.CreateNew(made) != dos::deOk || f.Close() != dos::deOk) return false;
        if (dos::Rename(made, renamed) != dos::deOk) return false;
        if (dos::Erase(renamed) != dos::deOk) return false;
    }
    return true;
}

bool HostRound(const fs::path& dir, int steps, int round) {
    for (int i = 0; i < steps; ++i) {
        const std::string tag = std::to_string(round * 10000 + i);
        const std::string made = (dir / ("new" + tag + ".txt")).string();
        const std::string renamed = (dir / ("Renamed file " + tag + ".txt")).string();
        const int fd = ::open(made.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0 || ::close(fd) != 0) return false;
        if (::rename(made.c_str(), renamed.c_str()) != 0) return false;
        if (::unlink(renamed.c_str()) != 0) return false;
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? argv[1] : "/tmp/rux-dir-change-bench";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 4000, 10000, 100000};

    fs::create_directories(work);
    ::setenv("RUX_DRIVE_B", fs::canonical(work).c_str(), 1);
    std::printf("%-8s %10s %14s %14s %8s\n", "entries", "first list", "DOS us/change",
                "host us/change", "ratio");
    for (const int n : sizes) {
        const std::string name = "d" + std::to_string(n);
        MakeDirectory(work / name, n);
        MakeDirectory(work / ("h" + std::to_string(n)), n);
        dos::InitDrives();
        const std::string dir = "B:\\" + name;
        // The first search lists the directory and gives every entry its DOS name.
        const auto listStart = Clock::now();
        dos::SearchRec rec;
        int listed = 0;
        for (dos::DosError e = dos::FindFirst(dir + "\\*.*", 0, rec); e == dos::deOk;
             e = dos::FindNext(rec))
            ++listed;
        const double list = Seconds(listStart);
        if (listed != n)
            std::fprintf(stderr, "%s: %d entries listed, %d expected\n", name.c_str(), listed, n);
        // Enough changes per round to time; fewer where a change costs a listing.
        const int steps = std::clamp(1'000'000 / n, 10, 100);
        std::vector<double> dosTimes, hostTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            auto start = Clock::now();
            if (!DosRound(dir, steps, r))
                std::fprintf(stderr, "%s: a DOS change failed\n", name.c_str());
            const double d = Seconds(start) / (3.0 * steps);
            start = Clock::now();
            if (!HostRound(work / ("h" + std::to_string(n)), steps, r))
                std::fprintf(stderr, "%s: a host change failed\n", name.c_str());
            const double h = Seconds(start) / (3.0 * steps);
            dosTimes.push_back(d);
            hostTimes.push_back(h);
            ratios.push_back(d / h);
        }
        std::printf("%-8d %9.3fs %14.1f %14.1f %7.2fx\n", n, list, Median(dosTimes) * 1e6,
                    Median(hostTimes) * 1e6, Median(ratios));
        std::fflush(stdout);
    }
    return 0;
}
