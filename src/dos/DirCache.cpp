#include "dos/DirCache.h"

#include "dos/Cp866.h"
#include "dos/DosNames.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

constexpr std::size_t MaxCachedDirs = 64;
constexpr std::size_t MaxDeletedNames = 4096;
constexpr std::size_t MaxKeptAliases = 1 << 18;

std::string DeletedKey(const std::string& hostDir, std::string_view dosName) {
    return hostDir + '\0' + FoldCase(dosName);
}

} // namespace

std::shared_ptr<const DirView> DirCache::List(const std::string& hostDir) {
    DIR* dir = ::opendir(hostDir.c_str());
    if (dir == nullptr) return std::make_shared<DirView>();
    const int dirFd = ::dirfd(dir);
    std::vector<HostName> names;
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        HostName h{std::string(name), false};
        // Only a name without extension can turn into a program name, so only those cost a stat.
        if (name.find('.') == std::string_view::npos &&
            (d->d_type == DT_REG || d->d_type == DT_LNK || d->d_type == DT_UNKNOWN)) {
            struct stat st {};
            if (::fstatat(dirFd, d->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) &&
                (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
                h.Program = true;
        }
        names.push_back(std::move(h));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const HostName& a, const HostName& b) { return a.Name < b.Name; });
    return Build(hostDir, std::move(names));
}

std::shared_ptr<const DirView> DirCache::Build(const std::string& hostDir,
                                               std::vector<HostName> names) {
    auto view = std::make_shared<DirView>();
    const auto known = Aliases.find(hostDir);
    std::vector<bool> isAlias;
    std::vector<std::string> dosNames =
        AssignDosNames(names, known == Aliases.end() ? nullptr : &known->second, &isAlias);

    AliasMemory aliases;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (isAlias[i]) aliases.emplace(AliasKey(names[i]), dosNames[i]);
    if (known != Aliases.end()) {
        AliasCount -= known->second.size();
        Aliases.erase(known);
        AliasOrder.remove(hostDir);
    }
    if (!aliases.empty()) {
        AliasCount += aliases.size();
        Aliases.emplace(hostDir, std::move(aliases));
        AliasOrder.push_back(hostDir);
    }
    while (AliasCount > MaxKeptAliases && AliasOrder.size() > 1) {
        const auto oldest = Aliases.find(AliasOrder.front());
        AliasCount -= oldest->second.size();
        Aliases.erase(oldest);
        AliasOrder.pop_front();
    }

    view->Entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        view->Entries.push_back(
            {std::move(names[i].Name), std::move(dosNames[i]), names[i].Program});
    view->Listed = true;
    view->Index();
    return view;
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
    std::vector<HostName> names;
    names.reserve(slot.View->Entries.size() + 1);
    for (const DirEntry& e : slot.View->Entries)
        if (e.HostName != removed) names.push_back({e.HostName, e.Program});
    if (!added.empty()) {
        const auto at = std::lower_bound(
            names.begin(), names.end(), added,
            [](const HostName& a, const std::string& name) { return a.Name < name; });
        if (at == names.end() || at->Name != added) {
            HostName h{added, false};
            struct stat entry {};
            if (added.find('.') == std::string::npos &&
                ::stat((hostDir + "/" + added).c_str(), &entry) == 0 && S_ISREG(entry.st_mode) &&
                (entry.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
                h.Program = true;
            names.insert(at, std::move(h));
        }
    }
    slot.View = Build(hostDir, std::move(names));
    slot.Device = st.st_dev;
    slot.Inode = st.st_ino;
    slot.MTimeSec = st.st_mtim.tv_sec;
    slot.MTimeNsec = st.st_mtim.tv_nsec;
    // Our own change is in the view, but another program may change the directory within the
    // same tick: the view is listed once more when the margin has passed.
    slot.Settled = false;
}

std::shared_ptr<const DirView> DirCache::Get(const std::string& hostDir) {
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    // Directory times tick coarsely (a clock tick, a whole second on some file systems), so a
    // change just after a listing can leave the time as it was. A view listed within that
    // margin of the directory's last change is used until the margin has passed and then
    // listed once more.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t margin = st.st_mtim.tv_nsec != 0 ? 50'000'000 : 2'000'000'000;
    const std::int64_t age =
        (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
        (now.tv_nsec - st.st_mtim.tv_nsec);
    Slot& slot = Slots[hostDir];
    slot.LastUse = ++UseCounter;
    if (slot.View && slot.Device == st.st_dev && slot.Inode == st.st_ino &&
        slot.MTimeSec == st.st_mtim.tv_sec && slot.MTimeNsec == st.st_mtim.tv_nsec &&
        (slot.Settled || age < margin))
        return slot.View;
    slot.View = List(hostDir);
    if (!slot.View->Listed) {
        // Permissions may change without the directory's time: try again next time.
        std::shared_ptr<const DirView> unlisted = slot.View;
        Slots.erase(hostDir);
        return unlisted;
    }
    slot.Device = st.st_dev;
    slot.Inode = st.st_ino;
    slot.MTimeSec = st.st_mtim.tv_sec;
    slot.MTimeNsec = st.st_mtim.tv_nsec;
    slot.Settled = age >= margin;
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
}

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
    Aliases.clear();
    AliasOrder.clear();
    AliasCount = 0;
    Deleted.clear();
    DeletedOrder.clear();
}

void DirCache::RememberDeleted(const std::string& hostDir, const std::string& dosName,
                               const std::string& hostName) {
    const std::string key = DeletedKey(hostDir, dosName);
    if (Deleted.insert_or_assign(key, hostName).second) DeletedOrder.emplace_back(key, hostName);
    while (Deleted.size() > MaxDeletedNames && !DeletedOrder.empty()) {
        Deleted.erase(DeletedOrder.front().first);
        DeletedOrder.pop_front();
    }
}

std::optional<std::string> DirCache::DeletedName(const std::string& hostDir,
                                                 std::string_view dosName) const {
    const auto it = Deleted.find(DeletedKey(hostDir, dosName));
    if (it == Deleted.end()) return std::nullopt;
    return it->second;
}

void DirCache::ForgetDeleted(const std::string& hostDir, std::string_view dosName) {
    const std::string key = DeletedKey(hostDir, dosName);
    if (Deleted.erase(key) == 0) return;
    DeletedOrder.remove_if([&](const auto& p) { return p.first == key; });
}

DirCache& DirCache::Instance() {
    static DirCache cache;
    return cache;
}

} // namespace dos
