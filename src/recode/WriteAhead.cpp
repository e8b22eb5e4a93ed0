#include "recode/WriteAhead.h"

#include "recode/StopWorkers.h"
#include "recode/TCopyItem.h"

#include <algorithm>

namespace {

// So far ahead of the engine the workers write at most: the user's Esc leaves no more
// written for nothing.
constexpr std::size_t AheadJobs = 64;
constexpr std::size_t MostWorkers = 8;

// The whole of one copy beside its target, closed; null when anything of it failed (it is
// then removed, and the engine tries it again itself). Touches nothing but the item's data and
// its new file, so it runs on any thread.
std::unique_ptr<dos::SafeReplace> WriteCopy(const TCopyItem& item, std::time_t time, mode_t umask) {
    auto out = std::make_unique<dos::SafeReplace>();
    // The views of the directories are the engine's: its batch drops them after the replaces.
    out->LeaveViews();
    out->UseUmask(umask);
    if (out->BeginFound(item.Target, item.SrcName, item.SrcHost, item.SrcStamp) != dos::deOk)
        return nullptr;
    dos::File& file = out->Output();
    for (const auto& chunk : item.Buffers) {
        std::size_t written = 0;
        if (file.Write(chunk->Data, chunk->Used, written) != dos::deOk || written < chunk->Used)
            return nullptr;
    }
    if (file.SetHostTime(time) != dos::deOk) return nullptr;
    // Its writing to the disk begins now, so that the batch's flush waits for less.
    if (out->Finish(dos::FlushBy::CallerSoon) != dos::deOk) return nullptr;
    return out;
}

} // namespace

WriteAhead::WriteAhead(std::vector<Job> jobs)
    : Jobs(std::move(jobs)), Written(Jobs.size()), Ready(Jobs.size(), false) {
    const auto ahead = static_cast<std::size_t>(
        std::count_if(Jobs.begin(), Jobs.end(), [](const Job& j) { return j.Item != nullptr; }));
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    if (ahead < FewestJobs || cores < 2) {
        Jobs.clear();
        return;
    }
    const std::size_t threads = std::min({MostWorkers, cores, ahead / (FewestJobs / 2)});
    Umask = dos::SafeReplace::ProcessUmask();
    HostTimes.reserve(Jobs.size());
    for (const Job& job : Jobs)
        HostTimes.push_back(job.Item != nullptr ? dos::HostTimeOf(job.Time) : 0);
    for (std::size_t t = 0; t < threads; ++t)
        Workers.emplace_back([this] { Work(); });
}

WriteAhead::~WriteAhead() {
    Stop();
}

void WriteAhead::Work() {
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Taken.wait(lock, [this] {
            return Stopping || NextToWrite >= Jobs.size() || NextToWrite < NextToTake + AheadJobs;
        });
        if (Stopping || NextToWrite >= Jobs.size()) return;
        const std::size_t index = NextToWrite++;
        lock.unlock();
        std::unique_ptr<dos::SafeReplace> out;
        if (Jobs[index].Item != nullptr)
            out = WriteCopy(*Jobs[index].Item, HostTimes[index], Umask);
        lock.lock();
        Written[index] = std::move(out);
        Ready[index] = true;
        Readied.notify_all();
    }
}

std::unique_ptr<dos::SafeReplace> WriteAhead::Take(std::size_t index) {
    if (index >= Jobs.size()) return nullptr;
    std::unique_lock<std::mutex> lock(Lock);
    NextToTake = std::max(NextToTake, index + 1);
    Taken.notify_all();
    if (Jobs[index].Item == nullptr) return nullptr;
    Readied.wait(lock, [&] { return Ready[index]; });
    return std::move(Written[index]);
}

void WriteAhead::Stop() {
    StopWorkers(Lock, Stopping, Taken, Workers);
    // What the engine did not take is removed: its targets stay as they were.
    Written.clear();
}
