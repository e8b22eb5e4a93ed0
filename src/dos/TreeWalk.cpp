/*
 * Lists a tree's regular files with an explicit stack instead of recursion. Each directory popped
 * is listed through DirCache, its matching files go straight to the result, and its subdirectories
 * are stacked for later. Device and inode pairs recognise a directory reached twice and a file
 * with several hard links. A directory that cannot be listed is noted and skipped, and the walk
 * still answers deOk, so callers have to look at Unreadable.
 */
#include "dos/TreeWalk.h"

#include "dos/HostFs.h"

#include "dos/DirCache.h"
#include "dos/DosNames.h"

#include <dirent.h>
#include <map>
#include <set>
#include <utility>

namespace dos {

namespace {

struct PendingDir {
    std::string Host, Dos, Relative;
};

std::string Below(const std::string& relative, const std::string& name) {
    return relative.empty() ? name : relative + "/" + name;
}

} // namespace

DosError WalkTree(std::string_view dosDir, std::string_view mask, TreeWalkResult& result) {
    result = TreeWalkResult{};
    HostTarget target;
    if (const DosError e = Locate(dosDir, target); e != deOk) return e;
    if (!target.Exists) return dePathNotFound;
    const std::string rootHost = target.Host();
    struct stat st {};
    if (::stat(rootHost.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dePathNotFound;

    // The root is entered beforehand, so that meeting it again further down does not restart the
    // walk.
    std::set<std::pair<dev_t, ino_t>> seenDirs{{st.st_dev, st.st_ino}};
    std::map<std::pair<dev_t, ino_t>, int> seenFiles;
    // Depth first, each directory's subdirectories in name order.
    const std::string rootDos = HostToDos(rootHost).value_or(FExpand(dosDir));
    std::vector<PendingDir> stack{{rootHost, WithoutFinalBackslash(rootDos), ""}};
    while (!stack.empty()) {
        const PendingDir dir = std::move(stack.back());
        stack.pop_back();
        const auto view = DirCache::Instance().Get(dir.Host);
        if (!view || !view->Listed) {
            result.Unreadable.push_back(dir.Relative.empty() ? "." : dir.Relative);
            continue;
        }
        std::vector<PendingDir> subdirs;
        for (auto at = view->Begin(); at != view->End(); ++at) {
            const DirEntry& e = *at;
            if (e.HostName.empty() || e.HostName.front() == '.') continue;
            // A file the mask leaves out needs no look at it.
            if (e.Type == DT_REG && !WildMatch(mask, e.DosName)) continue;
            const std::string host = JoinHost(dir.Host, e.HostName);
            const std::string relative = Below(dir.Relative, e.HostName);
            const std::string dos = dir.Dos + "\\" + e.DosName;
            struct stat entry {};
            // An entry that vanished since the listing is passed over silently.
            if (::lstat(host.c_str(), &entry) != 0) continue;
            if (S_ISLNK(entry.st_mode)) {
                result.Links.push_back(relative);
            } else if (S_ISDIR(entry.st_mode)) {
                // A directory mounted inside itself is walked once.
                if (seenDirs.insert({entry.st_dev, entry.st_ino}).second)
                    subdirs.push_back({host, dos, relative});
            } else if (S_ISREG(entry.st_mode) && WildMatch(mask, e.DosName)) {
                // The mask is tested again for entries whose listed type was not DT_REG, which the
                // early check let through. Directories are not held to the mask.
                TreeFile file{dos, relative, host, entry.st_size, -1};
                // The index stored is the one this file is about to take. With links to one inode
                // at 2, 5 and 9, the later two both get SameAs 2, because try_emplace keeps the
                // first.
                const auto [it, fresh] = seenFiles.try_emplace(
                    {entry.st_dev, entry.st_ino}, static_cast<int>(result.Files.size()));
                if (!fresh) file.SameAs = it->second;
                result.Files.push_back(std::move(file));
            }
        }
        // Pushed in reverse because the stack gives back the last one first: for a and b, b goes
        // on first and a is walked next, with all that lies below it, before b.
        for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it)
            stack.push_back(std::move(*it));
    }
    return deOk;
}

} // namespace dos
