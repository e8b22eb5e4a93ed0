#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"
#include "dos/DirCache.h"
#include "dos/DosNames.h"

#include <dirent.h>

namespace dos {

namespace {

struct FindState {
    std::shared_ptr<const DirView> View;
    std::string Dir;
    std::string Pattern;
    WildPattern Expanded{};
    std::uint8_t Attr = 0;
    FindDetail Detail = FindDetail::Full;
    bool Subdirectory = false;
    /// A name without wildcards names one entry.
    std::optional<DirEntry> Single;
    int Dots = 0; // "." and ".." given so far
    bool Started = false;
    std::string Last; // host name of the entry looked at last, once a step ends
    // Where the search is, while the view has not changed since.
    DirView::Position Next;
    std::uint64_t Version = 0;
    // The result given last, for FindDetails: its host path, or empty for the entry of that
    // name in Dir.
    bool HasResult = false;
    std::string ResultHost, ResultName;
};

bool Wanted(std::uint8_t entryAttr, std::uint8_t mask) {
    // Plain files always come back; hidden, system and directory entries only when asked for.
    const std::uint8_t excluded =
        static_cast<std::uint8_t>((faHidden | faSysFile | faDirectory) & ~mask);
    return (entryAttr & excluded) == 0;
}

// The host name in code page 866; the alias when the page lacks one of its characters, and
// the dots of a subdirectory are their own names.
std::string ShownHostName(const std::string& hostName, const std::string& dosName) {
    if (hostName.empty()) return dosName;
    std::string text;
    return Utf8ToCp866(hostName, text) ? text : dosName;
}

// The entry's own identity (a link's, not its target's); attributes, time and size follow a
// link to what it names, a dangling link counts as itself.
bool LookAt(const std::string& host, const std::string& hostName, SearchRec& rec) {
    struct stat st {};
    if (!LstatWithId(host, st, rec.Id)) return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(host.c_str(), &target) == 0) st = target;
    }
    rec.Attr = AttrOf(st, hostName);
    rec.Time = DosTimeOf(st.st_mtime);
    rec.Size = DosSizeOf(st);
    return true;
}

// The attributes the directory read tells without looking at the entry.
bool KindOnly(const std::string& dir, const std::string* host, const std::string& hostName,
              unsigned char type, SearchRec& rec) {
    std::uint8_t attr = 0;
    switch (type) {
    case DT_REG: attr = faArchive; break;
    case DT_DIR: attr = faDirectory; break;
    case DT_LNK:
    case DT_UNKNOWN: {
        const std::string path = host != nullptr ? *host : JoinHost(dir, hostName);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return false;
        attr = static_cast<std::uint8_t>(AttrOf(st, hostName) & ~faReadOnly);
        break;
    }
    default: attr = faSysFile; break;
    }
    if (!hostName.empty() && hostName.front() == '.') attr |= faHidden;
    rec.Attr = attr;
    rec.Time = 0;
    rec.Size = 0;
    rec.Id = FileId{};
    return true;
}

// `host` is the entry's host path where it is not the entry of that name in the directory
// searched (the dots); the path is only made where it is needed.
bool Fill(FindState& s, const std::string* host, const std::string& hostName, unsigned char type,
          const std::string& dosName, SearchRec& rec) {
    const bool seen =
        s.Detail == FindDetail::Full
            ? LookAt(host != nullptr ? *host : JoinHost(s.Dir, hostName), hostName, rec)
            : KindOnly(s.Dir, host, hostName, type, rec);
    if (!seen || !Wanted(rec.Attr, s.Attr)) return false;
    rec.Name = dosName;
    rec.LongName = ShownHostName(hostName, dosName);
    s.HasResult = true;
    if (host != nullptr)
        s.ResultHost = *host;
    else
        s.ResultHost.clear();
    s.ResultName = hostName;
    return true;
}

DosError Step(FindState& s, SearchRec& rec) {
    if (s.Single) {
        const DirEntry e = *s.Single;
        s.Single.reset();
        s.View.reset();
        if (Fill(s, nullptr, e.HostName, e.Type, e.DosName, rec)) return deOk;
        return deNoMoreFiles;
    }
    while (s.Subdirectory && s.Dots < 2) {
        const std::string dots = s.Dots == 0 ? "." : "..";
        ++s.Dots;
        if ((s.Attr & faDirectory) == 0 || !WildMatch(s.Pattern, dots)) continue;
        const std::string host = s.Dots == 1 ? s.Dir : ParentHost(s.Dir);
        // The dots name the directories themselves, which are not hidden.
        if (Fill(s, &host, std::string(), DT_DIR, dots, rec)) return deOk;
    }
    if (!s.View) return deNoMoreFiles;
    // The view follows changes made meanwhile: the search then goes on after the host name
    // it looked at last, whether that entry is still there or not.
    if (!s.Started)
        s.Next = s.View->Begin();
    else if (s.Version != s.View->Version())
        s.Next = s.View->After(s.Last);
    s.Started = true;
    s.Version = s.View->Version();
    while (s.Next != s.View->End()) {
        const DirEntry& e = *s.Next++;
        if (!WildMatch(s.Expanded, e.DosName)) continue;
        if (Fill(s, nullptr, e.HostName, e.Type, e.DosName, rec)) {
            s.Last = e.HostName;
            return deOk;
        }
    }
    // A finished search kept in a record must not hold a large directory's view.
    s.View.reset();
    return deNoMoreFiles;
}

} // namespace

DosError FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec, FindDetail detail) {
    const DirCache::PassScope pass;
    rec.State.reset();
    HostTarget target;
    if (const DosError e = Locate(path, target, LocateFor::Search); e != deOk) return e;
    // No volume labels on the host.
    if (target.IsRoot || target.Given.empty() || attr == faVolumeID) return deNoMoreFiles;
    auto state = std::make_shared<FindState>();
    state->Dir = target.Dir;
    state->Attr = attr;
    state->Detail = detail;
    state->Pattern = target.Given;
    state->Expanded = ExpandWildPattern(target.Given);
    if (!HasWildcards(target.Given)) {
        if (!target.Exists) return deNoMoreFiles;
        const auto view = DirCache::Instance().Get(target.Dir);
        const DirEntry* e = view ? view->FindHost(target.Name) : nullptr;
        state->Single = e != nullptr ? *e : DirEntry{target.Name, target.Given, DT_UNKNOWN, false};
    } else {
        state->View = DirCache::Instance().Get(target.Dir);
        state->Subdirectory = target.Dir != target.Root;
    }
    const DosError e = Step(*state, rec);
    rec.State = state;
    return e;
}

DosError FindNext(SearchRec& rec) {
    auto* state = static_cast<FindState*>(rec.State.get());
    if (state == nullptr) return deNoMoreFiles;
    return Step(*state, rec);
}

DosError FindDetails(SearchRec& rec) {
    const auto* state = static_cast<const FindState*>(rec.State.get());
    if (state == nullptr || !state->HasResult) return deNoMoreFiles;
    const std::string host =
        state->ResultHost.empty() ? JoinHost(state->Dir, state->ResultName) : state->ResultHost;
    if (!LookAt(host, state->ResultName, rec)) return deFileNotFound;
    return deOk;
}

} // namespace dos
