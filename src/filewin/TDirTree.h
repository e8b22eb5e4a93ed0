#pragma once
/// The left pane of a file window: the drive's directories, read lazily branch by branch.
/// Every move of the focus is announced with cmDirFocused.

#include "filewin/TDirNode.h"
#include "tv/TOutlineViewer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TDirTree : public TOutlineViewer {
public:
    /// Takes ownership of the root node.
    TDirTree(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
             TDirNode* aRoot);
    ~TDirTree() override;

    TPalette& GetPalette() const override;
    /// Type-ahead over the visible names, "\" to open a branch, cmGetCurrentDir, files dropped
    /// on a line (cmDropFiles), and the announcement of a new focus.
    void HandleEvent(TEvent& event) override;
    void Adjust(void* node, bool expand) override;
    void* GetChild(void* node, int index) override;
    int GetNumChildren(void* node) override;
    void* GetRoot() override;
    std::string GetText(void* node) override;
    bool HasChildren(void* node) override;
    bool IsExpanded(void* node) override;

    /// The node on the focused line (the root when nothing else is).
    [[nodiscard]] TDirNode* FocusedNode();
    /// Opens the branches down to the directory (a full DOS path) and focuses it, or the
    /// deepest directory on the way that the tree shows; announces the focus as a move does.
    /// False when the tree could not reach the directory itself.
    bool FocusPath(const std::string& dir);

    std::int16_t SearchLen = 0;
    std::int16_t LastFocus = 0;
    TDirNode* Root = nullptr;

private:
    bool TypeAhead(TEvent& event);
    void ForgetLastChildren();
    void Announce();
    void DropFiles(TEvent& event);

    // The outline asks for a node's children one after another, and between two of them for the
    // children of the open ones: GetChild goes on from the child it gave last for that parent
    // instead of walking the chain from its start each time.
    struct TLastChild {
        TDirNode* Child = nullptr;
        int Index = 0;
    };
    std::unordered_map<TDirNode*, TLastChild> LastChildren;
};
