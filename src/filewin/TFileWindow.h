#pragma once
/// A file window: a drive's directory tree, the file list of its focused directory and two
/// totals lines. It works out the current file and hands it to the file commands.

#include "tv/TWindow.h"

#include <string>

class TDirTree;
class TFileListView;

class TFileWindow : public TWindow {
public:
    static constexpr int MinWidth = 48;
    /// The bare window; OpenFileWindow builds its panes.
    TFileWindow(const TRect& bounds, const std::string& drive);

    /// The window's broadcasts and the file commands on the current file.
    void HandleEvent(TEvent& event) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
    /// The list's directory, a backslash and the file mask.
    std::string GetTitle(int maxSize) override;

    /// Tree, scroll bars, list and totals panes, laid out for the window's 75 x 16 design.
    void BuildPanes(const std::string& drive);
    /// The selected pane is the list and an entry is at its focused index.
    [[nodiscard]] bool HasCurrentFile() const;
    /// The focused directory, a backslash, the focused entry's name and extension; empty when
    /// there is no current file. The commands refuse a path longer than MaxCommandPath.
    [[nodiscard]] std::string CurrentFilePath() const;
    /// The focused directory of the tree.
    [[nodiscard]] std::string CurrentDir() const;

    TDirTree* Tree = nullptr;
    TFileListView* FileList = nullptr;

private:
    /// Sends a broadcast to this window only.
    void BroadcastHere(std::uint16_t command);
};

/// Builds a file window on the drive, places it after the frontmost file window, inserts it
/// and starts listing the drive's root. Returns the window, or null when it was refused.
TFileWindow* OpenFileWindow(char drive);
