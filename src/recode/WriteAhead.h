#pragma once
/// The copies of one batch of the recode engine, written beside their targets on worker
/// threads while the engine takes them in its own order: a batch of many small files is
/// written side by side instead of one file after another. Only what needs no question goes
/// ahead; a copy that cannot be begun or written there is left to the engine, which writes it
/// itself and asks about it as it always did.

#include "dos/SafeReplace.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

class TCopyItem;

class WriteAhead {
public:
    /// One copy the engine lets go ahead: its item (read whole, its target found) and the
    /// packed time its new content gets. A job without an item stays with the engine.
    struct Job {
        const TCopyItem* Item = nullptr;
        std::uint32_t Time = 0;
    };

    /// Starts the workers when there is enough to share; otherwise every Take answers null.
    /// Made on the thread that may read the time zone: the jobs' times are converted here.
    explicit WriteAhead(std::vector<Job> jobs);
    /// Stops the workers; what was written and not taken is removed.
    ~WriteAhead();
    WriteAhead(const WriteAhead&) = delete;
    WriteAhead& operator=(const WriteAhead&) = delete;

    /// The new content of job `index`, written whole and closed, waiting for its flush and its
    /// replace; null when the engine writes that copy itself. Jobs are taken in order.
    std::unique_ptr<dos::SafeReplace> Take(std::size_t index);

    /// Fewer jobs than this are written by the engine alone.
    static constexpr std::size_t FewestJobs = 8;
    /// A copy larger than this is written by the engine, which shows its progress as it goes.
    static constexpr std::int64_t LargestItem = 1 << 20;

private:
    void Work();
    void Stop();

    std::vector<Job> Jobs;
    /// The host time of each job, converted before the workers start.
    std::vector<std::time_t> HostTimes;
    std::vector<std::unique_ptr<dos::SafeReplace>> Written;
    std::vector<bool> Ready;
    std::size_t NextToWrite = 0, NextToTake = 0;
    bool Stopping = false;
    std::mutex Lock;
    std::condition_variable Readied, Taken;
    std::vector<std::thread> Workers;
    /// Read here, before the workers start: they never set it.
    mode_t Umask = 0;
};
