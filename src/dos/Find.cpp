#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"
#include "dos/DirCache.h"
#include "dos/DosNames.h"

namespace dos {

namespace {

struct FindState {
    std::shared_ptr<const DirView> View;
    std::string Dir;
    std::string Pattern;
    std::uint8_t Attr = 0;
    bool Subdirectory = false;
    /// A name without wildcards names one entry.
    std::optional<DirEntry> Single;
    int Dots = 0; // "." and ".." given so far
    std::size_t Next = 0;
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

bool Fill(const std::string& host, const std::string& hostName, const std::string& dosName,
          std::uint8_t mask, SearchRec& rec) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 && ::lstat(host.c_str(), &st) != 0) return false;
    const std::uint8_t attr = AttrOf(st, hostName);
    if (!Wanted(attr, mask)) return false;
    rec.Attr = attr;
    rec.Time = DosTimeOf(st.st_mtime);
    rec.Size = DosSizeOf(st);
    rec.Name = dosName;
    rec.LongName = ShownHostName(hostName, dosName);
    return true;
}

DosError Step(FindState& s, SearchRec& rec) {
    if (s.Single) {
        const DirEntry e = *s.Single;
        s.Single.reset();
        s.Next = SIZE_MAX;
        if (Fill(JoinHost(s.Dir, e.HostName), e.HostName, e.DosName, s.Attr, rec)) return deOk;
        return deNoMoreFiles;
    }
    while (s.Subdirectory && s.Dots < 2) {
        const std::string dots = s.Dots == 0 ? "." : "..";
        ++s.Dots;
        if ((s.Attr & faDirectory) == 0 || !WildMatch(s.Pattern, dots)) continue;
        const std::string host = s.Dots == 1 ? s.Dir : ParentHost(s.Dir);
        // The dots name the directories themselves, which are not hidden.
        if (Fill(host, std::string(), dots, s.Attr, rec)) return deOk;
    }
    if (!s.View) return deNoMoreFiles;
    while (s.Next < s.View->Entries.size()) {
        const DirEntry& e = s.View->Entries[s.Next++];
        if (!WildMatch(s.Pattern, e.DosName)) continue;
        if (Fill(JoinHost(s.Dir, e.HostName), e.HostName, e.DosName, s.Attr, rec)) return deOk;
    }
    // A finished search kept in a record must not hold a large directory's view.
    s.View.reset();
    return deNoMoreFiles;
}

} // namespace

DosError FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
    rec.State.reset();
    HostTarget target;
    if (const DosError e = Locate(path, target); e != deOk) return e;
    // No volume labels on the host.
    if (target.IsRoot || target.Given.empty() || attr == faVolumeID) return deNoMoreFiles;
    auto state = std::make_shared<FindState>();
    state->Dir = target.Dir;
    state->Attr = attr;
    state->Pattern = target.Given;
    if (!HasWildcards(target.Given)) {
        if (!target.Exists) return deNoMoreFiles;
        const auto view = DirCache::Instance().Get(target.Dir);
        const DirEntry* e = view ? view->FindHost(target.Name) : nullptr;
        state->Single = e != nullptr ? *e : DirEntry{target.Name, target.Given};
    } else {
        state->View = DirCache::Instance().Get(target.Dir);
        state->Subdirectory = target.Dir != DriveHostRoot(target.Drive);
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

} // namespace dos
