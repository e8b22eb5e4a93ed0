// The floor for recoding a file in place the safe way, measured on this disk: the same
// read-translate-write loop (64 KiB blocks) writes either a new file with no flush, or a file
// beside the old one that is flushed and renamed over it. The old content is freed by the
// replace or kept by another link (as the undo store keeps it); the new one goes to the disk
// only at the end, or early in 4 MiB steps, with or without a thread that flushes beside the
// writer; and another file as large may be removed meanwhile (the older copy a full undo store
// drops). Each round runs every case once, in an order that turns every round; the figures are
// medians of per-round ratios to the new file.
// Usage: rux_replace_floor SOURCE WORK_DIR [rounds]

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t Block = 65536;
constexpr off_t WritebackStep = 4 << 20;

struct Case {
    const char* Name;
    bool Replace;             // beside, flushed, renamed over the old file
    bool Keep;                // the old content has another link: the rename frees nothing
    bool Writeback;           // sync_file_range every 4 MiB while writing
    bool CloseFirst;          // the old file's handle is closed before the rename
    bool RemoveOnly;          // just unlink the old file (and flush the directory when Replace)
    bool FlushBeside = false; // a thread flushes the file while it is written, as RUX does
    off_t Step = WritebackStep;
    bool ThreadOnly = false; // the writer starts no writeback itself; the flushing thread does all
    // Another file as large is removed too (an older copy the undo store drops): 1 beside the
    // work, from its start, 2 after it, 3 from the start with no writeback until it is gone.
    int RemoveOther = 0;
};

constexpr std::array<Case, 9> Cases{{
    {"new", false, false, false, false, false},
    {"freed-wb-flushing", true, false, true, false, false, true},
    {"kept", true, true, false, false, false},
    {"kept-wb-flushing", true, true, true, false, false, true},
    {"kept+rm-beside", true, true, false, false, false, false, WritebackStep, false, 1},
    {"kept-wb+rm-beside", true, true, true, false, false, false, WritebackStep, false, 1},
    {"kept-wb-flushing+rm-beside", true, true, true, false, false, true, WritebackStep, false, 1},
    {"kept-wb-flushing+rm-after", true, true, true, false, false, true, WritebackStep, false, 2},
    {"kept-wb-flushing+rm-first", true, true, true, false, false, true, WritebackStep, false, 3},
}};

std::atomic<bool> Flushing{false};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Die(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

void CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) Die(to);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n <= 0) break;
        if (write(out, buffer.data(), static_cast<std::size_t>(n)) != n) Die(to);
    }
    if (fsync(out) != 0) Die(to);
    close(in);
    close(out);
}

void SyncDir(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || fsync(fd) != 0) Die(dir);
    close(fd);
}

// One timed run of a case on WORK/old.txt.
double Run(const Case& c, const std::string& dir) {
    const std::string old = dir + "/old.txt";
    const std::string beside = dir + "/old.txt.new";
    const std::string fresh = dir + "/new.txt";
    const double start = Now();
    if (c.RemoveOnly) {
        if (unlink(old.c_str()) != 0) Die(old);
        if (c.Replace) SyncDir(dir);
        return Now() - start;
    }
    const std::string other = dir + "/other.txt";
    std::thread remover;
    std::atomic<bool> removed{c.RemoveOther != 3};
    if (c.RemoveOther == 1 || c.RemoveOther == 3)
        remover = std::thread([&other, &removed] {
            unlink(other.c_str());
            removed.store(true);
        });
    const int in = open(old.c_str(), O_RDONLY);
    const std::string written = c.Replace ? beside : fresh;
    const int out = open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (in < 0 || out < 0) Die(written);
    static std::array<unsigned char, Block> input, output;
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(b < 128 ? b : b ^ 0x20);
    off_t done = 0, started = 0;
    for (;;) {
        const ssize_t got = read(in, input.data(), input.size());
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i)
            output[i] = table[input[i]];
        if (write(out, output.data(), static_cast<std::size_t>(got)) != got) Die(written);
        done += got;
        if (c.Writeback && done - started >= c.Step && removed.load()) {
            if (!c.ThreadOnly) sync_file_range(out, started, done - started, SYNC_FILE_RANGE_WRITE);
            started = done;
            if (c.FlushBeside && !Flushing.exchange(true)) {
                const int copy = dup(out);
                std::thread([copy] {
                    fdatasync(copy);
                    close(copy);
                    Flushing.store(false);
                }).detach();
            }
        }
    }
    if (!c.Replace) {
        close(in);
        if (close(out) != 0) Die(written);
        return Now() - start;
    }
    if (fdatasync(out) != 0 || close(out) != 0) Die(written);
    while (Flushing.load())
        usleep(100);
    if (c.CloseFirst) close(in);
    if (rename(beside.c_str(), old.c_str()) != 0) Die(old);
    SyncDir(dir);
    if (!c.CloseFirst) close(in);
    if (remover.joinable()) remover.join();
    if (c.RemoveOther == 2) unlink(other.c_str());
    return Now() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s SOURCE WORK_DIR [rounds]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string dir = argv[2];
    const int rounds = argc == 4 ? std::atoi(argv[3]) : 5;
    const std::string old = dir + "/old.txt";
    const std::string keep = dir + "/old.keep";
    std::vector<std::vector<double>> seconds(Cases.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < Cases.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(r)) % Cases.size();
            const Case& c = Cases[i];
            // Every run starts from the old file on the disk, in the page cache, with nothing
            // left to write back or to free.
            CopyFile(source, old);
            if (c.Keep && link(old.c_str(), keep.c_str()) != 0) Die(keep);
            if (c.RemoveOther != 0) CopyFile(source, dir + "/other.txt");
            sync();
            seconds[i].push_back(Run(c, dir));
            unlink(keep.c_str());
            unlink((dir + "/new.txt").c_str());
            unlink((dir + "/other.txt").c_str());
            sync();
        }
    }
    std::printf("median seconds of %d rounds, and the median of per-round ratios to \"new\":\n",
                rounds);
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        std::vector<double> ratio;
        for (int r = 0; r < rounds; ++r)
            ratio.push_back(seconds[i][static_cast<std::size_t>(r)] /
                            seconds[0][static_cast<std::size_t>(r)]);
        std::printf("  %-28s %7.3f s  %5.2f x\n", Cases[i].Name, Median(seconds[i]), Median(ratio));
    }
    unlink(old.c_str());
    return 0;
}
