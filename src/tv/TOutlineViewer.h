#pragma once
/// A scrolling outline of a tree the derived class supplies. Lines are the nodes of every
/// expanded branch in order; Foc is the focused line.

#include "tv/TScroller.h"

#include <cstdint>
#include <functional>
#include <string>

class TScrollBar;

// Line flags passed to the visitors and GetGraph.
inline constexpr std::uint8_t ovExpanded = 0x01;
inline constexpr std::uint8_t ovChildren = 0x02;
inline constexpr std::uint8_t ovLast = 0x04;

class TOutlineViewer : public TScroller {
public:
    static constexpr std::uint16_t StreamTypeId = 91;

    /// Visitor of a line: the node, its level (0 for the root), its line index, the levels
    /// whose branches run past it (bit n for level n) and its ov flags.
    using NodeTest = std::function<bool(void* node, int level, int position, std::uint64_t lines,
                                        std::uint8_t flags)>;
    using NodeAction = std::function<void(void* node, int level, int position, std::uint64_t lines,
                                          std::uint8_t flags)>;

    TOutlineViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
    /// Outlines are built from live data and never stored: the number is not registered, so
    /// putting one on a stream fails instead of writing it as a plain scroller.
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }

    // The tree.
    virtual void* GetRoot() = 0;
    virtual int GetNumChildren(void* node) = 0;
    virtual void* GetChild(void* node, int index) = 0;
    virtual std::string GetText(void* node) = 0;
    virtual bool HasChildren(void* node) = 0;
    virtual bool IsExpanded(void* node) = 0;
    /// Expands or collapses a node.
    virtual void Adjust(void* node, bool expand) = 0;

    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(std::uint16_t aState, bool enable) override;

    /// The focus moved to line i.
    virtual void Focused(int i);
    virtual bool IsSelected(int i);
    /// Enter, Ctrl+Enter or a double click on line i; nothing here.
    virtual void Selected(int i);
    /// The branch graphics in front of a node's text.
    virtual std::string GetGraph(int level, std::uint64_t lines, std::uint8_t flags);

    /// Expands a node and every level below it.
    void ExpandAll(void* node);
    /// The node on line i, or null.
    void* GetNode(int i);
    /// The first line, top down, for which test is true; null when none.
    void* FirstThat(const NodeTest& test);
    void ForEach(const NodeAction& action);
    /// Recounts the lines after the tree changed and keeps the focus on a line.
    void Update();

    int Foc = 0;

protected:
    /// Moves the focus to a line (clamped) and scrolls it into view.
    void AdjustFocus(int newFocus);
};
