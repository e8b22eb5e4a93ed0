#pragma once
/// A list viewer over a collection of strings.

#include "tv/TListViewer.h"

#include <cstddef>
#include <cstdint>

class TCollection;

/// The data record of a list box: the collection shown and the focused index.
struct TListBoxRec {
    TCollection* Items = nullptr;
    std::uint16_t Selection = 0;
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, std::uint16_t numCols, TScrollBar* scrollBar);
    explicit TListBox(TStream& s);
    /// The list box does not own its collection.
    ~TListBox() override;

    std::size_t DataSize() override;
    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    /// The item's text; items are the strings of a TStringCollection (or of any collection of
    /// std::string items), subclasses answer for other items.
    std::string GetText(int item, int maxLen) override;
    /// Shows another collection (not owned) and sets the range from its count.
    virtual void NewList(TCollection* list);
    [[nodiscard]] TCollection* List() const { return Items; }

    static constexpr std::uint16_t StreamTypeId = 16;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TListBox(s); }

protected:
    TCollection* Items = nullptr;
};
