#include "dos/SafeReplaceBatch.h"

#include "dos/DirCache.h"
#include "dos/HostCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

bool Pending(const SafeReplace& item) {
    return item.Failure() == ReplaceFailure::None;
}

// Below this many files on one file system, each is flushed alone: a flush of the whole file
// system waits for every other program's data too.
constexpr std::size_t FilesForOneFlush = 8;

// One flush of the file system that holds a directory. A file system that cannot be flushed
// this way (or reports a failure) leaves it to each file.
bool SyncFileSystemOf(const std::string& hostDir) {
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = host::SyncFs(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

SafeReplace& SafeReplaceBatch::Add() {
    Items.push_back(std::make_unique<SafeReplace>());
    return *Items.back();
}

SafeReplace& SafeReplaceBatch::Adopt(std::unique_ptr<SafeReplace> replace) {
    Items.push_back(std::move(replace));
    return *Items.back();
}

int SafeReplaceBatch::FlushAll() {
    for (const auto& item : Items)
        if (Pending(*item)) static_cast<void>(item->Finish(FlushBy::Caller));

    // The file system of each file still waiting for its flush (none: it is flushed alone),
    // and one directory on each with the number of those files.
    std::vector<std::optional<dev_t>> deviceOf(Items.size());
    std::map<dev_t, std::pair<std::string, std::size_t>> systems;
    std::string lastDir;
    struct stat st {};
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const SafeReplace& item = *Items[i];
        if (!Pending(item) || !item.AwaitsFlush()) continue;
        // Most of a batch lies in one directory: it is looked at once.
        if (item.HostDirectory() != lastDir) {
            lastDir = item.HostDirectory();
            if (::stat(lastDir.c_str(), &st) != 0) {
                lastDir.clear();
                continue;
            }
        }
        deviceOf[i] = st.st_dev;
        auto& [dir, files] = systems[st.st_dev];
        if (dir.empty()) dir = item.HostDirectory();
        ++files;
    }
    std::set<dev_t> flushed;
    for (const auto& [device, system] : systems)
        if (system.second >= FilesForOneFlush && SyncFileSystemOf(system.first))
            flushed.insert(device);

    int failed = 0;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        SafeReplace& item = *Items[i];
        if (Pending(item) && item.AwaitsFlush()) {
            if (deviceOf[i] && flushed.count(*deviceOf[i]) != 0)
                item.Flushed();
            else
                static_cast<void>(item.FlushAlone());
        }
        if (!Pending(item)) ++failed;
    }
    return failed;
}

DosError SafeReplaceBatch::ReplaceAt(std::size_t index) {
    SafeReplace& item = *Items[index];
    if (!Pending(item)) return deAccessDenied;
    const DosError e = item.Replace(false);
    if (e == deOk) Changed.insert(item.HostDirectory());
    return e;
}

void SafeReplaceBatch::SyncDirectories() {
    for (const std::string& dir : Changed)
        SafeReplace::SyncDirectory(dir);
    Changed.clear();
}

int SafeReplaceBatch::CommitAll() {
    static_cast<void>(FlushAll());
    int failed = 0;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (ReplaceAt(i) != deOk) ++failed;
    SyncDirectories();
    return failed;
}

void SafeReplaceBatch::AbandonAll() {
    for (const auto& item : Items)
        item->Abandon();
    Items.clear();
    SyncDirectories();
}

void SafeReplaceBatch::DropViews() const {
    const std::string* last = nullptr;
    for (const auto& item : Items) {
        const std::string& dir = item->HostDirectory();
        if (dir.empty() || (last != nullptr && *last == dir)) continue;
        DirCache::Instance().Invalidate(dir);
        last = &dir;
    }
}

std::vector<std::string> SafeReplaceBatch::Messages() const {
    std::vector<std::string> messages;
    for (const auto& item : Items)
        if (!item->Message().empty()) messages.push_back(item->Message());
    return messages;
}

} // namespace dos
