/*
 * Passes host calls on to the system after counting them by kind, and can make a chosen call fail
 * or run an action just before it. Each wrapper first asks Fails, which raises the count, runs the
 * actions due and then compares the count with the planned failure. Plans and counts are shared by
 * the whole process and stay until ClearFailures.
 */
#include "dos/HostCalls.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dos::host {

namespace {

struct Plan {
    std::atomic<int> Made{0};
    std::atomic<int> FailAt{0}; // 0: never
    std::atomic<bool> FailOnward{false};
    std::atomic<int> Error{0};
};

std::array<Plan, static_cast<std::size_t>(Call::Count)> Plans;

struct Action {
    Call Kind = Call::Write;
    int At = 0;
    std::function<void()> Run;
};
std::mutex ActionGuard;
std::vector<Action> Actions;
std::atomic<bool> AnyAction{false};

// The due actions are moved out of the list under the lock but run after it is released, so an
// action may itself call RunBefore or one of the wrappers without a deadlock.
void RunActions(Call call, int number) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(ActionGuard);
        for (auto it = Actions.begin(); it != Actions.end();) {
            if (it->Kind == call && it->At == number) {
                due.push_back(std::move(it->Run));
                it = Actions.erase(it);
            } else {
                ++it;
            }
        }
        AnyAction = !Actions.empty();
    }
    for (const auto& run : due)
        run();
}

Plan& PlanOf(Call call) {
    return Plans[static_cast<std::size_t>(call)];
}

// Counts the call and tells whether it is one that must fail; errno is then set.
bool Fails(Call call) {
    Plan& plan = PlanOf(call);
    const int number = ++plan.Made;
    // The flag spares ordinary calls the mutex while no action is planned.
    if (AnyAction.load()) RunActions(call, number);
    const int at = plan.FailAt.load();
    // With FailAt 3, calls 1 and 2 go through and call 3 fails; call 4 fails too only when
    // FailOnward is set.
    if (at == 0 || number < at || (number > at && !plan.FailOnward.load())) return false;
    errno = plan.Error.load();
    return true;
}

} // namespace

ssize_t Write(int fd, const void* data, std::size_t count) {
    if (Fails(Call::Write)) return -1;
    return ::write(fd, data, count);
}

int Close(int fd) {
    if (Fails(Call::Close)) {
        // The real close may change errno, so the planned error is put back after it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int DataSync(int fd) {
    if (Fails(Call::DataSync)) return -1;
    return ::fdatasync(fd);
}

int SyncFs(int fd) {
    if (Fails(Call::SyncFs)) return -1;
    return ::syncfs(fd);
}

int Rename(const char* from, const char* to, unsigned flags) {
    if (Fails(Call::Rename)) return -1;
    if (flags == 0) return ::rename(from, to);
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

void FailCall(Call call, int nth, int error) {
    Plan& plan = PlanOf(call);
    plan.Error = error;
    plan.FailOnward = false;
    // Counts are absolute: after 5 calls, nth 1 gives 6, the next one.
    plan.FailAt = plan.Made.load() + nth;
}

void FailCallsFrom(Call call, int nth, int error) {
    FailCall(call, nth, error);
    // Set after FailCall, which clears it.
    PlanOf(call).FailOnward = true;
}

void RunBefore(Call call, int nth, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(ActionGuard);
    Actions.push_back({call, PlanOf(call).Made.load() + nth, std::move(action)});
    AnyAction = true;
}

void ClearFailures() {
    {
        std::lock_guard<std::mutex> lock(ActionGuard);
        Actions.clear();
        AnyAction = false;
    }
    for (Plan& plan : Plans) {
        plan.FailAt = 0;
        plan.FailOnward = false;
        plan.Made = 0;
    }
}

int CallsMade(Call call) {
    return PlanOf(call).Made.load();
}

} // namespace dos::host
