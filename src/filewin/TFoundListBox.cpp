#include "filewin/TFoundListBox.h"

#include "tv/TCollection.h"

TFoundListBox::TFoundListBox(const TRect& bounds, TScrollBar* scrollBar)
    : TListBox(bounds, 1, scrollBar) {}

std::string TFoundListBox::GetText(int item, int maxLen) {
    if (Items == nullptr || item < 0 || item >= Items->GetCount()) return {};
    return TListBox::GetText(item, maxLen);
}
