/*
 * Remembers which lines of the list are paths and which are notes, so that only paths are
 * converted for display and a caller can ask IsHit before following a line.
 */
#include "filewin/TFoundListBox.h"

#include "filewin/protocol/DisplayPrefs.h"
#include "tv/KeyCodes.h"
#include "tv/TCollection.h"

TFoundListBox::TFoundListBox(const TRect& bounds, TScrollBar* scrollBar)
    : TListBox(bounds, 1, scrollBar) {}

void TFoundListBox::MarkHit(int index) {
    if (index < 0) return;
    // The flags reach only as far as the last hit: marking 0 and then 3 gives four flags with 1
    // and 2 false. IsHit answers false for those and for every index past the end.
    if (Hits.size() <= static_cast<std::size_t>(index))
        Hits.resize(static_cast<std::size_t>(index) + 1);
    Hits[static_cast<std::size_t>(index)] = true;
}

bool TFoundListBox::IsHit(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Hits.size() &&
           Hits[static_cast<std::size_t>(index)];
}

void TFoundListBox::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown && CtrlToArrow(event.KeyDown.KeyCode) == kbEnter && Range > 0 &&
        Focused < Range) {
        SelectItem(Focused);
        ClearEvent(event);
        return;
    }
    TListBox::HandleEvent(event);
}

std::string TFoundListBox::GetText(int item, int maxLen) {
    if (Items == nullptr || item < 0 || item >= Items->GetCount()) return {};
    // The hits keep their DOS paths, which lead back to the files; they show as the lists do.
    std::string text = TListBox::GetText(item, 255);
    if (IsHit(item)) text = ShownPath(text);
    // Cut only after the conversion, since a DOS path shortened first would no longer name the
    // file. A negative maxLen leaves the text whole.
    if (maxLen >= 0 && static_cast<int>(text.size()) > maxLen)
        text.resize(static_cast<std::size_t>(maxLen));
    return text;
}
