#pragma once
// The host calls through which a file the user has is written, closed, flushed and renamed.
// They are the one place where the tests can make such a call fail, so that every path that
// handles a failed write, close, flush or rename can be run.

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace dos::host {

enum class Call { Write, Close, DataSync, Rename, SyncFs, Count };

[[nodiscard]] ssize_t Write(int fd, const void* data, std::size_t count);
/// The descriptor is closed even when the call reports a failure.
[[nodiscard]] int Close(int fd);
[[nodiscard]] int DataSync(int fd);
/// Flushes the whole file system that holds fd.
[[nodiscard]] int SyncFs(int fd);
/// renameat2 with its flags (0 or RENAME_NOREPLACE), both paths absolute.
[[nodiscard]] int Rename(const char* from, const char* to, unsigned flags);

/// Makes the nth call of that kind from now on (1 = the next) fail with `error`. A failed
/// write writes nothing; a failed close still closes.
void FailCall(Call call, int nth, int error);
/// Every call of that kind from the nth on fails.
void FailCallsFrom(Call call, int nth, int error);
/// Runs `action` just before the nth call of that kind from now on does its work, as another
/// program could act at that moment.
void RunBefore(Call call, int nth, std::function<void()> action);
/// Forgets the failures and actions planned and restarts the counts.
void ClearFailures();
/// Calls of that kind made since the last ClearFailures.
[[nodiscard]] int CallsMade(Call call);

} // namespace dos::host
