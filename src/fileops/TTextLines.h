#pragma once
/// The lines of a text viewer: owned strings of their exact length, an empty line a null item.
/// Every line is charged to the heap budget while it is held.

#include "tv/TCollection.h"

#include <string>
#include <string_view>

class TTextLines : public TCollection {
public:
    TTextLines() : TCollection(5, 5) {}
    ~TTextLines() override;

    /// Appends a copy of the line. False when the budget or the collection refuses it.
    bool AddLine(std::string_view line);
    /// The line at index; null for an empty line or an index out of range.
    [[nodiscard]] const std::string* LineAt(int index) const;

    void FreeItem(void* item) override;
};
