#pragma once
/// The non-modal window of one file search: it walks a directory tree depth first, several
/// entries per idle pass while the pass's share lasts, and lists every entry whose name matches
/// the mask. The list and the counters follow at the pace of the terminal's updates.

#include "dos/Dos.h"
#include "dos/LookupPass.h"
#include "resources/AppCommands.h"
#include "tv/FormatStr.h"
#include "tv/TCollection.h"
#include "tv/TDialog.h"
#include "tv/TStr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TButton;
class TParamText;
class TStaticText;
class TFoundListBox;

/// The search dialog's record: the mask and the starting directory, each a length byte and
/// its characters.
struct TSearchData {
    unsigned char Mask[13] = {};
    unsigned char Start[80] = {};

    static TSearchData Make(const std::string& mask, const std::string& start);
    [[nodiscard]] std::string MaskText() const;
    [[nodiscard]] std::string StartText() const;
};
static_assert(sizeof(TSearchData) == 93);

/// One directory on the way down.
struct TSearchLevel {
    dos::SearchRec Rec;
    std::string Path; ///< no trailing backslash
    std::unique_ptr<TSearchLevel> Next;
    bool First = true;
    bool InSubdirs = false;
    dos::FileId Id; ///< what Path leads to, links followed; unknown until first needed
};

class TSearchWindow : public TDialog {
public:
    explicit TSearchWindow(const TSearchData& data);
    ~TSearchWindow() override;
    /// evIdleTick (steps for the pass's share), cmStopSearch, and the Close button's broadcast
    /// cmClose.
    void HandleEvent(TEvent& event) override;

    /// Looks at one directory entry.
    void SearchStep();
    /// Drops every level and shows the Close button; the hits stay.
    void StopSearch();
    [[nodiscard]] bool Searching() const { return Levels != nullptr; }
    /// The line at index of the list (a hit, or a note on a directory), or empty.
    [[nodiscard]] std::string Hit(int index) const;
    [[nodiscard]] int HitCount() const { return Found.GetCount(); }

    TStr<12> SearchMask;
    std::int32_t FilesFound = 0;
    std::int32_t DirsSearched = 0;
    std::unique_ptr<TSearchLevel> Levels;
    TButton* StopButton = nullptr;
    TParamText* Counts = nullptr;
    TFoundListBox* FoundList = nullptr;
    /// Empty, or why the search ended before its end (the list is full).
    TStaticText* Note = nullptr;

private:
    void ListStep(TSearchLevel& level);
    void SubdirStep(TSearchLevel& level);
    /// A line for the list as it is; false (and the search stopped) when there is no room.
    bool AddLine(const std::string& text);
    void AddHit(const std::string& path);
    /// A directory above the innermost level that is the same host directory as path.
    /// Also gives the identity of what the path leads to (unknown when it cannot be told).
    [[nodiscard]] bool IsAncestor(const std::string& path, dos::FileId& id);
    void PopLevel();
    void ShowCounts();
    /// Brings the list and the counters up to the search.
    void ShowProgress();
    void ShowCloseButton();

    TCollectionOf<std::string> Found{20, 5};
    TFormatParam CountParams[2];
    std::size_t HitBytes = 0; ///< charged to the heap budget for the hits' texts
    bool Behind = false;      ///< the list or the counters do not show the search yet
    /// The search's lookups between two of its redraws take a directory looked at once as
    /// unchanged; the pass is renewed at the pace of the redraws.
    dos::LookupPass Pass;
    std::int64_t PassStart = 0;
};
