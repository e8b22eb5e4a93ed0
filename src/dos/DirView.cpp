/*
 * Keeps a directory's entries in a set ordered by host name and answers lookups through two hash
 * indexes that point into that set. Set nodes do not move, so those pointers hold until the entry
 * itself is erased. The indexes are built from the set on first need; afterwards Add and Remove
 * keep each built index in step and leave an unbuilt one alone. Add also has DOS names assigned to
 * new entries before they go in.
 */
#include "dos/DirView.h"

#include "dos/AliasBook.h"
#include "dos/Cp866.h"
#include "dos/DosNames.h"

#include <functional>

namespace dos {

namespace {

// The form under which a host name answers to text that ignores case, if it has one.
bool Folded(const std::string& hostName, std::string& folded) {
    if (!Utf8ToCp866(hostName, folded)) return false;
    for (char& ch : folded)
        ch = static_cast<char>(Cp866Upper(static_cast<unsigned char>(ch)));
    return true;
}

// Only the hash is stored, so different names can share a key and Find has to compare the folded
// text again.
std::size_t KeyOf(const std::string& folded) {
    return std::hash<std::string>{}(folded);
}

} // namespace

const DirEntry* DirView::FindHost(std::string_view hostName) const {
    const auto it = Entries.find(hostName);
    return it == Entries.end() ? nullptr : &*it;
}

// An index not built yet is skipped here: it will pick the entry up from Entries when it is built.
void DirView::IndexEntry(const DirEntry& e) const {
    if (Indexed) ByDos.emplace(FoldCase(e.DosName), &e);
    std::string key;
    if (FoldedIndexed && Folded(e.HostName, key)) ByFolded.emplace(KeyOf(key), &e);
}

void DirView::Index() const {
    if (Indexed) return;
    Indexed = true;
    ByDos.reserve(Entries.size());
    for (const DirEntry& e : Entries)
        ByDos.emplace(FoldCase(e.DosName), &e);
}

void DirView::IndexFolded() const {
    if (FoldedIndexed) return;
    FoldedIndexed = true;
    ByFolded.reserve(Entries.size());
    std::string key;
    for (const DirEntry& e : Entries)
        if (Folded(e.HostName, key)) ByFolded.emplace(KeyOf(key), &e);
}

const DirEntry* DirView::FindDos(std::string_view dosName) const {
    Index();
    const auto it = ByDos.find(FoldCase(dosName));
    return it == ByDos.end() ? nullptr : it->second;
}

// The lookups run from strict to loose, so a host name typed exactly wins even when it is also the
// DOS name of another entry.
const DirEntry* DirView::Find(std::string_view component) const {
    // The text is code page 866 whatever bytes it holds: read as UTF-8, a name such as
    // "сон.txt" (E1 AE AD) would be another one.
    if (const DirEntry* e = FindHost(Cp866ToUtf8(component))) return e;
    if (const DirEntry* e = FindDos(component)) return e;
    IndexFolded();
    const std::string wanted = FoldCase(component);
    const DirEntry* first = nullptr;
    std::string folded;
    const auto [from, to] = ByFolded.equal_range(KeyOf(wanted));
    // The order within a bucket is unspecified, so the smallest host name is chosen to give a
    // stable answer. With ReadMe.text and README.text, typing readme.text finds README.text,
    // because "E" sorts before "e". The cheap name comparison comes first and spares folding names
    // that cannot win.
    for (auto it = from; it != to; ++it)
        if ((first == nullptr || it->second->HostName < first->HostName) &&
            Folded(it->second->HostName, folded) && folded == wanted)
            first = it->second;
    return first;
}

DirView::Position DirView::After(std::string_view hostName) const {
    return Entries.upper_bound(hostName);
}

void DirView::Add(std::vector<DirEntry> entries, AliasBook& book) {
    // A view read for the first time has no names to keep clear of yet.
    const bool fresh = Entries.empty();
    std::vector<HostName> names;
    names.reserve(entries.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!fresh && FindHost(entries[i].HostName) != nullptr) continue;
        // The names are moved out because AssignDosNames wants them as its own list; index i of
        // names matches index i of the compacted entries, and the names are moved back below.
        names.push_back({std::move(entries[i].HostName), entries[i].Program});
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    // The callback below reads ByDos, which must therefore cover the present entries before any
    // name is assigned.
    if (!fresh) Index();
    std::vector<std::string> dosNames = AssignDosNames(
        names, book, [this](const std::string& folded) { return ByDos.count(folded) != 0; });
    if (Indexed) ByDos.reserve(ByDos.size() + entries.size());
    // The entries come in host name order: each goes right before the one after the last.
    auto hint = Entries.end();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].HostName = std::move(names[i].Name);
        entries[i].DosName = std::move(dosNames[i]);
        const std::size_t before = Entries.size();
        hint = Entries.insert(hint, std::move(entries[i]));
        const auto it = hint++;
        // A host name repeated within the batch is not inserted, so it neither counts as a change
        // nor gets indexed.
        if (Entries.size() == before) continue;
        ++Changes;
        IndexEntry(*it);
    }
}

void DirView::Remove(std::string_view hostName) {
    const auto it = Entries.find(hostName);
    if (it == Entries.end()) return;
    const DirEntry* e = &*it;
    std::string key;
    // The indexes are cleaned while the entry still exists, since their keys are computed from its
    // names. ByFolded is searched for the pointer because other entries may share the hash.
    if (Indexed) ByDos.erase(FoldCase(e->DosName));
    if (FoldedIndexed && Folded(e->HostName, key)) {
        const auto [from, to] = ByFolded.equal_range(KeyOf(key));
        for (auto f = from; f != to; ++f)
            if (f->second == e) {
                ByFolded.erase(f);
                break;
            }
    }
    Entries.erase(it);
    ++Changes;
}

} // namespace dos
