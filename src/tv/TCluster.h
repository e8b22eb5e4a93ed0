#pragma once
/// A group of labelled items in columns (the base of check boxes and radio buttons). Arrows move
/// between the items, Space presses the focused one, an item's hot key presses it (Alt with the
/// key always; the key alone while the cluster is focused or the owner lets plain keys through).

#include "tv/TSItem.h"
#include "tv/TStream.h"
#include "tv/TView.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TCluster : public TView {
public:
    /// Takes the items list over (its nodes are deleted).
    TCluster(const TRect& bounds, TSItem* strings);
    TCluster(const TRect& bounds, std::vector<std::string> strings);
    explicit TCluster(TStream& s);

    /// The record is Value as a 16-bit word.
    std::size_t DataSize() override;
    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    /// Draws each item as `icon` with the marker character of its state at position 2 (check
    /// boxes " [ ] " and "X", radio buttons " ( ) " and "\x07").
    void DrawBox(const std::string& icon, char marker);
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    virtual bool Mark(int item);
    virtual void MovedTo(int item);
    virtual void Press(int item);
    void SetState(std::uint16_t aState, bool enable) override;
    /// Enables or disables single items (bit i for item i; items 32 and above stay enabled).
    void SetButtonState(std::uint32_t mask, bool enable);
    [[nodiscard]] bool ButtonState(int item) const;

    static constexpr std::uint16_t StreamTypeId = 13;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TCluster(s); }

    std::uint32_t Value = 0;
    int Sel = 0;
    std::uint32_t EnableMask = 0xFFFFFFFF;
    std::vector<std::string> Strings;

protected:
    [[nodiscard]] int Column(int item) const;
    [[nodiscard]] int FindSel(TPoint p) const;
    [[nodiscard]] int Row(int item) const;
    void MoveSel(int item);
};
