#pragma once
/// The right pane of a file window: the files of the directory the tree focuses, read in the
/// background (entry after entry while an idle pass's share lasts), with tagging.

#include "dos/Dos.h"
#include "filewin/protocol/TFileCollection.h"
#include "tv/TListViewer.h"
#include "tv/TStr.h"

#include <cstdint>
#include <memory>
#include <string>

/// The record of cmFileTotals: entry count, then byte total.
struct TFileTotals {
    std::int32_t Count = 0;
    std::int32_t Bytes = 0;
};

class TFileListView : public TListViewer {
public:
    TFileListView(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
    ~TFileListView() override;

    /// "<no files>" on the first row while the list holds no entry.
    void Draw() override;
    TPalette& GetPalette() const override;
    /// cmDirFocused, cmRescanFiles, cmResortFiles, cmListItemSelected, evIdleTick, the three
    /// tag commands and the mouse.
    void HandleEvent(TEvent& event) override;
    /// The scroll bars show only while the list is the selected pane of the active window.
    void SetState(std::uint16_t aState, bool enable) override;
    /// The display line of an entry; empty past the last entry.
    std::string GetText(int item, int maxLen) override;
    /// Drags the entry at item (all tagged entries when it is tagged) from the screen point
    /// where until the button is released, then offers the files with cmDropFiles to the views
    /// under the drop point.
    virtual void StartDrag(int item, TPoint where);

    /// Discards the entries and begins reading Dir with the mask of the preferences.
    void StartRead();
    /// One directory entry of the read in progress.
    void ReadStep();
    /// The focused entry, or null when none is there (empty list, read in progress).
    [[nodiscard]] TFileEntry* FocusedEntry() const;
    /// Focuses the entry of that DOS name, now or, while a read is in progress, once it ends.
    void FocusName(const std::string& dosName);

    /// The whole path: a path cut short could name another directory.
    TStr<255> Dir;
    std::unique_ptr<TFileCollection> Files;
    bool ScanDone = true;
    dos::SearchRec ScanRec;
    /// The name FocusName waits for.
    std::string PendingFocus;

private:
    /// Low memory ends the read; an ended read is finished, else the next tick continues it.
    void AfterStep();
    void HandleFound(dos::DosError result);
    void FinishRead();
    void ToggleTag(TFileEntry* entry);
    void TagWildcard();
    void ListMouse(TEvent& event);
    bool DropFiles(TEvent& event);
};

/// The display line of an entry for the current preferences, width characters at most. Long
/// names fill a line of `columns` characters (the width when it is negative): the room the
/// list shows without scrolling.
[[nodiscard]] std::string FileLineText(const TFileEntry& entry, int width, int columns = -1);
