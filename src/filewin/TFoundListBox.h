#pragma once
/// The read-only list of a search window's hits, each a full path.

#include "tv/TListBox.h"

#include <string>

class TFoundListBox : public TListBox {
public:
    TFoundListBox(const TRect& bounds, TScrollBar* scrollBar);
    /// Empty for an index at or beyond the number of hits.
    std::string GetText(int item, int maxLen) override;
};
