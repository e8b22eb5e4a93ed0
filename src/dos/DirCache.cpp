#include "dos/DirCache.h"

#include "dos/Cp866.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

constexpr std::size_t MaxCachedDirs = 64;
constexpr std::size_t MaxDeletedNames = 4096;
constexpr std::size_t MaxKeptAliases = 1 << 18;

std::string DeletedKey(const std::string& hostDir, std::string_view dosName) {
    return hostDir + '\0' + FoldCase(dosName);
}

unsigned char TypeOf(mode_t mode) {
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISLNK(mode)) return DT_LNK;
    if (S_ISFIFO(mode)) return DT_FIFO;
    if (S_ISSOCK(mode)) return DT_SOCK;
    if (S_ISCHR(mode)) return DT_CHR;
    if (S_ISBLK(mode)) return DT_BLK;
    return DT_UNKNOWN;
}

// Only a name without extension can turn into a program name, so only those cost a stat.
// `path` is the entry's name in the directory `dirFd`, or its whole path.
bool IsProgram(int dirFd, const std::string& path, const DirEntry& e) {
    if (e.HostName.find('.') != std::string::npos) return false;
    if (e.Type != DT_REG && e.Type != DT_LNK && e.Type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(dirFd, path.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The name's first eight bytes, big end first, so that numbers compare as the names do (no
// name holds a NUL byte).
std::uint64_t NamePrefix(const std::string& name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    return key;
}

} // namespace

void DirCache::Refresh(const std::string& hostDir, DirView& view) {
    const int dirFd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        view.Listed = false;
        return;
    }
    // One buffer for every reading, rather than one allocated for each directory; one for
    // each thread, so that a directory read on another thread cannot write into this one.
    thread_local std::vector<char> buffer(32768);
    std::vector<DirEntry> read;
    read.reserve(std::max<std::size_t>(view.Size(), 128));
    for (;;) {
        const ssize_t got = ::getdents64(dirFd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(dirFd);
            view.Listed = false;
            return;
        }
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += d->d_reclen;
            const std::string_view name = d->d_name;
            if (name == "." || name == "..") continue;
            read.push_back({std::string(name), std::string(), d->d_type, false});
        }
    }
    // Sorting the places rather than the entries moves no names; the first eight bytes of
    // each name, as one number, settle most comparisons.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(read.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = {NamePrefix(read[i].HostName), i};
    std::sort(order.begin(), order.end(), [&read](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return read[a.second].HostName < read[b.second].HostName;
    });

    // Both in host name order: one walk finds what came and what went.
    std::vector<std::string> gone;
    std::vector<DirEntry> came;
    came.reserve(read.size());
    auto kept = view.Begin();
    for (const auto& [prefix, i] : order) {
        DirEntry& r = read[i];
        for (; kept != view.End() && kept->HostName < r.HostName; ++kept)
            gone.push_back(kept->HostName);
        if (kept != view.End() && kept->HostName == r.HostName) {
            // Another kind of entry under the same name is another entry.
            const bool same =
                kept->Type == r.Type || r.Type == DT_UNKNOWN || kept->Type == DT_UNKNOWN;
            ++kept;
            if (same) continue;
            gone.push_back(r.HostName);
        }
        r.Program = IsProgram(dirFd, r.HostName, r);
        came.push_back(std::move(r));
    }
    for (; kept != view.End(); ++kept)
        gone.push_back(kept->HostName);
    ::close(dirFd);

    for (const std::string& name : gone)
        view.Remove(name);
    if (!came.empty()) AddEntries(hostDir, view, std::move(came));
    view.Listed = true;
}

void DirCache::AddEntries(const std::string& hostDir, DirView& view,
                          std::vector<DirEntry> entries) {
    Book& book = Books[hostDir];
    book.LastUse = UseCounter;
    const std::size_t before = book.Aliases.Size();
    view.Add(std::move(entries), book.Aliases);
    KeptAliases += book.Aliases.Size() - before;
}

void DirCache::Changed(const std::string& hostDir, const std::string& removed,
                       const std::string& added) {
    const auto it = Slots.find(hostDir);
    if (it == Slots.end()) return;
    Slot& slot = it->second;
    struct stat st {};
    if (!slot.View || ::stat(hostDir.c_str(), &st) != 0) {
        Slots.erase(it);
        return;
    }
    DirView& view = *slot.View;
    if (!removed.empty()) view.Remove(removed);
    if (!added.empty() && view.FindHost(added) == nullptr) {
        DirEntry entry{added, std::string(), DT_UNKNOWN, false};
        const std::string host = hostDir + "/" + added;
        struct stat es {};
        if (::lstat(host.c_str(), &es) == 0) entry.Type = TypeOf(es.st_mode);
        entry.Program = IsProgram(AT_FDCWD, host, entry);
        std::vector<DirEntry> one;
        one.push_back(std::move(entry));
        AddEntries(hostDir, view, std::move(one));
    }
    slot.Device = st.st_dev;
    slot.Inode = st.st_ino;
    slot.MTimeSec = st.st_mtim.tv_sec;
    slot.MTimeNsec = st.st_mtim.tv_nsec;
    // Our own change is in the view, but another program may change the directory within the
    // same tick: the directory is read once more when the margin has passed.
    slot.Settled = false;
    slot.CheckedIn = Active;
}

std::shared_ptr<const DirView> DirCache::Get(const std::string& hostDir, bool again) {
    if (!again && Active != 0) {
        const auto it = Slots.find(hostDir);
        if (it != Slots.end() && it->second.View && it->second.CheckedIn == Active) {
            it->second.LastUse = ++UseCounter;
            return it->second.View;
        }
    }
    struct stat st {};
    if (!(again ? ::stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) : StatDir(hostDir, st)))
        return nullptr;
    // Directory times tick coarsely (a clock tick, a whole second on some file systems), so a
    // change just after a reading can leave the time as it was. A view read within that
    // margin of the directory's last change is used until the margin has passed and then
    // read once more.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t margin = st.st_mtim.tv_nsec != 0 ? 50'000'000 : 2'000'000'000;
    const std::int64_t age =
        (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
        (now.tv_nsec - st.st_mtim.tv_nsec);
    Slot& slot = Slots[hostDir];
    slot.LastUse = ++UseCounter;
    const bool sameDir = slot.View && slot.Device == st.st_dev && slot.Inode == st.st_ino;
    if (sameDir && slot.MTimeSec == st.st_mtim.tv_sec && slot.MTimeNsec == st.st_mtim.tv_nsec &&
        (slot.Settled || age < margin)) {
        slot.CheckedIn = Active;
        return slot.View;
    }
    // Another directory under the same path starts a view of its own.
    if (!sameDir) slot.View = std::make_shared<DirView>();
    Refresh(hostDir, *slot.View);
    if (!slot.View->Listed) {
        // Permissions may change without the directory's time: try again next time. What was
        // listed before is not shown as if it were still there.
        Slots.erase(hostDir);
        return std::make_shared<DirView>();
    }
    slot.Device = st.st_dev;
    slot.Inode = st.st_ino;
    slot.MTimeSec = st.st_mtim.tv_sec;
    slot.MTimeNsec = st.st_mtim.tv_nsec;
    slot.Settled = age >= margin;
    slot.CheckedIn = Active;
    std::shared_ptr<const DirView> view = slot.View;
    Trim();
    return view;
}

void DirCache::Trim() {
    while (Slots.size() > MaxCachedDirs) {
        auto oldest =
            std::min_element(Slots.begin(), Slots.end(), [](const auto& a, const auto& b) {
                return a.second.LastUse < b.second.LastUse;
            });
        Slots.erase(oldest);
    }
    // A directory whose view is kept keeps its aliases; of the others the least used go.
    while (KeptAliases > MaxKeptAliases) {
        auto oldest = Books.end();
        for (auto it = Books.begin(); it != Books.end(); ++it)
            if (Slots.count(it->first) == 0 &&
                (oldest == Books.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        if (oldest == Books.end()) break;
        KeptAliases -= oldest->second.Aliases.Size();
        Books.erase(oldest);
    }
}

bool DirCache::Trusted(const std::string& hostDir) const {
    if (Active == 0) return false;
    const auto it = Slots.find(hostDir);
    return it != Slots.end() && it->second.View && it->second.CheckedIn == Active;
}

bool DirCache::IsDirectory(const std::string& hostDir) {
    if (Trusted(hostDir)) return true;
    struct stat st {};
    if (!StatDir(hostDir, st)) return false;
    if (Active != 0) {
        LookedAt = hostDir;
        LookedAtStat = st;
        LookedAtIn = Active;
    }
    return true;
}

bool DirCache::StatDir(const std::string& hostDir, struct stat& st) {
    if (Active != 0 && LookedAtIn == Active && LookedAt == hostDir) {
        st = LookedAtStat;
        LookedAtIn = 0;
        return true;
    }
    return ::stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Looks at the directory whatever the pass: a change about to be brought into the view in
// place must not hide one another program made since.
bool DirCache::UpToDate(const std::string& hostDir) const {
    const auto it = Slots.find(hostDir);
    struct stat st {};
    if (it == Slots.end() || !it->second.View || ::stat(hostDir.c_str(), &st) != 0) return false;
    const Slot& slot = it->second;
    return slot.Device == st.st_dev && slot.Inode == st.st_ino &&
           slot.MTimeSec == st.st_mtim.tv_sec && slot.MTimeNsec == st.st_mtim.tv_nsec;
}

void DirCache::Invalidate(const std::string& hostDir) {
    Slots.erase(hostDir);
}

void DirCache::Clear() {
    Slots.clear();
    Books.clear();
    KeptAliases = 0;
    Deleted.clear();
    DeletedOrder.clear();
}

void DirCache::RememberDeleted(const std::string& hostDir, const std::string& dosName,
                               const std::string& hostName) {
    std::string key = DeletedKey(hostDir, dosName);
    const std::uint64_t number = ++DeletionCounter;
    Deleted.insert_or_assign(key, Deletion{hostName, number});
    DeletedOrder.emplace_back(std::move(key), number);
    // The order may also hold names forgotten or remembered again since; only the newest
    // remembering of a name counts.
    while (!DeletedOrder.empty() &&
           (Deleted.size() > MaxDeletedNames || DeletedOrder.size() > 2 * MaxDeletedNames)) {
        const auto& [oldKey, oldNumber] = DeletedOrder.front();
        const auto it = Deleted.find(oldKey);
        if (it != Deleted.end() && it->second.Number == oldNumber) Deleted.erase(it);
        DeletedOrder.pop_front();
    }
}

std::optional<std::string> DirCache::DeletedName(const std::string& hostDir,
                                                 std::string_view dosName) const {
    const auto it = Deleted.find(DeletedKey(hostDir, dosName));
    if (it == Deleted.end()) return std::nullopt;
    return it->second.HostName;
}

void DirCache::ForgetDeleted(const std::string& hostDir, std::string_view dosName) {
    Deleted.erase(DeletedKey(hostDir, dosName));
}

DirCache::PassScope::PassScope(std::uint64_t pass) : Previous(Instance().Active) {
    DirCache& cache = Instance();
    if (pass != 0)
        cache.Active = pass;
    else if (cache.Active == 0)
        cache.Active = cache.NewPass();
}

DirCache::PassScope::~PassScope() {
    Instance().Active = Previous;
}

DirCache& DirCache::Instance() {
    static DirCache cache;
    return cache;
}

} // namespace dos
