#pragma once
/// The recording operations of the undo store, newest first, with what became of them; the
/// focused one can be undone.

#include "recode/undo/UndoHistory.h"
#include "tv/TDialog.h"
#include "tv/TListViewer.h"

#include <string>
#include <vector>

/// The Undo button of the history.
inline constexpr std::uint16_t cmUndoChosen = 4130;

class THistoryLines : public TListViewer {
public:
    using TListViewer::TListViewer;
    std::string GetText(int item, int maxLen) override;
    /// A double click or Space undoes the item, as the button does.
    void SelectItem(int item) override;
    std::vector<std::string> Lines;
};

class TRecodingHistoryDialog : public TDialog {
public:
    TRecodingHistoryDialog();
    void HandleEvent(TEvent& event) override;

    /// Reads the store again and shows it.
    void Refresh();
    /// The operations shown, newest first.
    [[nodiscard]] const std::vector<UndoEntry>& Shown() const { return Entries; }

    /// One row of the list.
    [[nodiscard]] static std::string Line(const UndoEntry& entry);

private:
    THistoryLines* List = nullptr;
    std::vector<UndoEntry> Entries;
};
