/*
 * Shows the strings of a borrowed TCollection through TListViewer. Items and Range are set
 * together in NewList, which SetData also uses, so the viewer's range matches the collection's
 * count at that moment. GetText is the link back: drawing asks it for each visible line.
 */
#include "tv/TListBox.h"

#include "tv/TCollection.h"

#include <cstring>

TListBox::TListBox(const TRect& bounds, std::uint16_t numCols, TScrollBar* scrollBar)
    : TListViewer(bounds, numCols, nullptr, scrollBar) {
    SetRange(0);
}

// A list box read from a stream shows no list until NewList or SetData gives it one: the
// collection belongs to whoever fills the box.
TListBox::TListBox(TStream& s) : TListViewer(s) {
    SetRange(0);
}

TListBox::~TListBox() = default;

void TListBox::Store(TStream& s) const {
    TListViewer::Store(s);
}

std::size_t TListBox::DataSize() {
    return sizeof(TListBoxRec);
}

void TListBox::GetData(void* rec) {
    TListBoxRec r;
    r.Items = Items;
    r.Selection = static_cast<std::uint16_t>(Focused);
    std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
    TListBoxRec r;
    std::memcpy(&r, rec, sizeof r);
    NewList(r.Items);
    // Runs after NewList, since it needs the new Range. A selection past the end lands on the last
    // item: 9 in a list of 4 gives 3.
    if (Range > 0) FocusItem(std::min<int>(r.Selection, Range - 1));
    DrawView();
}

std::string TListBox::GetText(int item, int maxLen) {
    // Range was taken when the list was set; checking the count again gives empty text if the
    // collection has shrunk since.
    if (Items == nullptr || item < 0 || item >= Items->GetCount()) return {};
    const auto* str = static_cast<const std::string*>(Items->At(item));
    if (str == nullptr) return {};
    if (maxLen >= 0 && static_cast<int>(str->size()) > maxLen)
        return str->substr(0, static_cast<std::size_t>(maxLen));
    return *str;
}

void TListBox::NewList(TCollection* list) {
    Items = list;
    SetRange(list != nullptr ? list->GetCount() : 0);
    if (Range > 0) FocusItem(0);
    DrawView();
}
