#pragma once
/// The end of a crew of worker threads that wait on one condition: the stop is said under
/// their lock, every one of them is woken, and each is waited for.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

inline void StopWorkers(std::mutex& lock, bool& stopping, std::condition_variable& wake,
                        std::vector<std::thread>& workers) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
    workers.clear();
}
