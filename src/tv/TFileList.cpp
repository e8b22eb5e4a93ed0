#include "tv/TFileList.h"

#include "tv/Message.h"
#include "tv/TFileDialog.h"

#include "dos/Dos.h"

#include <algorithm>

TFileList::TFileList(const TRect& bounds, TScrollBar* scrollBar) : TListBox(bounds, 2, scrollBar) {}

std::string TFileList::GetText(int item, int maxLen) {
    const TSearchRec* rec = Entry(item);
    if (rec == nullptr) return {};
    std::string s = rec->Name;
    if ((rec->Attr & dos::faDirectory) != 0) s += '\\';
    if (maxLen >= 0 && static_cast<int>(s.size()) > maxLen)
        s.resize(static_cast<std::size_t>(maxLen));
    return s;
}

const TSearchRec* TFileList::Entry(int item) const {
    if (item < 0 || item >= static_cast<int>(Entries.size())) return nullptr;
    return &Entries[static_cast<std::size_t>(item)];
}

void TFileList::FocusItem(int item) {
    TListBox::FocusItem(item);
    if (const TSearchRec* rec = Entry(Focused))
        Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchRec*>(rec));
}

void TFileList::SelectItem(int item) {
    if (const TSearchRec* rec = Entry(item))
        Message(Owner, evBroadcast, cmFileDoubleClicked, const_cast<TSearchRec*>(rec));
}

void TFileList::ReadDirectory(const std::string& dir, const std::string& wildCard) {
    Entries.clear();
    std::vector<TSearchRec> dirs;
    dos::SearchRec sr;
    constexpr std::uint8_t fileAttr = dos::faReadOnly | dos::faArchive;
    for (dos::DosError e = dos::FindFirst(dir + wildCard, fileAttr, sr); e == dos::deOk;
         e = dos::FindNext(sr)) {
        if ((sr.Attr & (dos::faDirectory | dos::faVolumeID)) == 0)
            Entries.push_back({sr.Attr, sr.Time, sr.Size, sr.Name});
    }
    for (dos::DosError e = dos::FindFirst(dir + "*.*", dos::faDirectory, sr); e == dos::deOk;
         e = dos::FindNext(sr)) {
        if ((sr.Attr & dos::faDirectory) != 0 && sr.Name != ".")
            dirs.push_back({sr.Attr, sr.Time, sr.Size, sr.Name});
    }
    auto byName = [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; };
    std::sort(Entries.begin(), Entries.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    Entries.insert(Entries.end(), dirs.begin(), dirs.end());
    SetRange(static_cast<int>(Entries.size()));
    if (Range > 0) {
        FocusItem(0);
    } else {
        // An empty list still tells the info pane that nothing is focused.
        static TSearchRec none;
        none = {};
        Message(Owner, evBroadcast, cmFileFocused, &none);
    }
    DrawView();
}
