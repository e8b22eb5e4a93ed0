#include "filewin/TSearchWindow.h"

#include "filewin/ShowFoundFile.h"
#include "filewin/TFoundListBox.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TButton.h"
#include "tv/TEventQueue.h"
#include "tv/TIdleSlice.h"
#include "tv/TLabel.h"
#include "tv/TParamText.h"
#include "tv/TProgram.h"
#include "tv/TScreen.h"
#include "tv/TScrollBar.h"
#include "tv/TStaticText.h"
#include "tv/TStr.h"
#include "tv/ViewConstants.h"

#include <string_view>

namespace {

constexpr std::size_t MaxHitLength = 79;

} // namespace

TSearchData TSearchData::Make(const std::string& mask, const std::string& start) {
    TSearchData data;
    WriteLengthPrefixed(data.Mask, sizeof data.Mask - 1, mask);
    WriteLengthPrefixed(data.Start, sizeof data.Start - 1, start);
    return data;
}

std::string TSearchData::MaskText() const {
    return ReadLengthPrefixed(Mask, sizeof Mask - 1);
}

std::string TSearchData::StartText() const {
    return ReadLengthPrefixed(Start, sizeof Start - 1);
}

TSearchWindow::TSearchWindow(const TSearchData& data)
    : TDialog(TRect(0, 0, 60, 18), "File Search") {
    Options |= ofCentered;
    EventMask |= evIdleTick | evBroadcast;
    const std::string mask = data.MaskText();
    const std::string start = data.StartText();

    Insert(new TStaticText(
        TRect(2, 2, 58, 4),
        FormatStr("Search Mask         : %s\rStarting from       : %s", {mask, start})));
    Counts =
        new TParamText(TRect(2, 4, 30, 6), "Files found         : %d\rDirectories searched: %d", 2);
    Insert(Counts);
    ShowCounts();

    auto* scrollBar = new TScrollBar(TRect(57, 8, 58, 14));
    Insert(scrollBar);
    FoundList = new TFoundListBox(TRect(2, 8, 57, 14), scrollBar);
    FoundList->NewList(&Found);
    Insert(FoundList);
    Insert(new TLabel(TRect(2, 7, 20, 8), "~F~iles list", FoundList));

    Note = new TStaticText(TRect(2, 6, 58, 7), std::string());
    Insert(Note);

    StopButton = new TButton(TRect(0, 15, 10, 17), "~C~ancel", cmStopSearch, bfDefault);
    StopButton->Options |= ofCenterX;
    Insert(StopButton);

    SearchMask = mask;
    Levels = std::make_unique<TSearchLevel>();
    Levels->Path = dos::WithoutFinalBackslash(start);
    TProgram::RequestIdleWork();
}

TSearchWindow::~TSearchWindow() {
    // Release the levels innermost first, without recursing through the chain.
    while (Levels)
        Levels = std::move(Levels->Next);
    Found.FreeAll();
    dos::BudgetRelease(HitBytes);
}

void TSearchWindow::HandleEvent(TEvent& event) {
    if (event.What == evIdleTick) {
        if (TEventQueue::Clock() - PassStart >= TScreen::UpdateIntervalMs) {
            Pass.Renew();
            PassStart = TEventQueue::Clock();
        }
        const dos::LookupPass::Scope inPass(Pass);
        for (TIdleSlice slice; Levels;) {
            SearchStep();
            if (!slice.More()) break;
        }
        // The window follows the search at the terminal's pace, and shows how it ended.
        if (Behind && (!Levels || TScreen::UpdateDue())) ShowProgress();
        return;
    }
    if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
        event.Message.InfoPtr == FoundList) {
        ClearEvent(event);
        // A note (a directory that could not be read) leads nowhere.
        if (FoundList->IsHit(FoundList->Focused)) ShowFoundFile(Hit(FoundList->Focused));
        return;
    }
    if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
        // Esc closes the window as it would a dialog, the search with it, the way the Close
        // button does.
        event.What = evCommand;
        event.Message.Command = cmClose;
        event.Message.InfoPtr = this;
        PutEvent(event);
        ClearEvent(event);
        return;
    }
    if (event.What == evBroadcast && event.Message.Command == cmClose) {
        event.What = evCommand;
        event.Message.InfoPtr = this;
        PutEvent(event);
        ClearEvent(event);
        return;
    }
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmStopSearch) {
        ClearEvent(event);
        StopSearch();
    }
}

void TSearchWindow::SearchStep() {
    if (!Levels) return;
    if (Levels->InSubdirs)
        SubdirStep(*Levels);
    else
        ListStep(*Levels);
    if (Levels && dos::LowMemory()) {
        // Keep what was found rather than run the rest of the system out of memory.
        StopSearch();
        if (TProgram::Application != nullptr) TProgram::Application->OutOfMemory();
    }
    if (Levels) TProgram::RequestIdleWork();
}

void TSearchWindow::ListStep(TSearchLevel& level) {
    dos::DosError result;
    if (level.First) {
        level.First = false;
        // A hit shows its path only: the directory read tells all the search needs.
        result = dos::FindFirst(level.Path + "\\" + SearchMask.str(), dos::faAnyFile, level.Rec,
                                dos::FindDetail::NamesOnly);
        // A directory that vanished or that the host refuses to list is named, so that an
        // empty result is not taken for a directory without matches; only an empty result
        // needs the question.
        if (result != dos::deOk &&
            dos::CanListDir(level.Path.empty() ? "\\" : level.Path) != dos::deOk &&
            !AddLine("Could not read: " + level.Path))
            return;
    } else {
        result = dos::FindNext(level.Rec);
    }
    if (result == dos::deOk) {
        AddHit(level.Path + "\\" + level.Rec.Name);
    } else {
        level.Rec = dos::SearchRec{};
        level.InSubdirs = true;
        level.First = true;
    }
}

void TSearchWindow::SubdirStep(TSearchLevel& level) {
    dos::DosError result;
    if (level.First) {
        level.First = false;
        result = dos::FindFirst(level.Path + "\\*.", dos::faDirectory, level.Rec,
                                dos::FindDetail::NamesOnly);
        while (result == dos::deOk && !level.Rec.Name.empty() && level.Rec.Name[0] == '.')
            result = dos::FindNext(level.Rec);
    } else {
        result = dos::FindNext(level.Rec);
    }
    if (result != dos::deOk) {
        PopLevel();
        return;
    }
    if ((level.Rec.Attr & dos::faDirectory) == 0) return;
    std::string path = level.Path + "\\" + level.Rec.Name;
    // A directory no path of the system can name is passed over: its hits could only be cut
    // short, and a link back to a directory above would otherwise be followed again and again.
    if (path.size() > MaxHitLength) return;
    // A link to a directory on the way down would be searched again inside itself, without
    // end; a link anywhere else is followed like any directory.
    dos::FileId id;
    if (IsAncestor(path, id)) {
        AddLine("Link back up, not searched: " + path);
        return;
    }
    auto inner = std::make_unique<TSearchLevel>();
    inner->Path = std::move(path);
    inner->Id = id;
    inner->Next = std::move(Levels);
    Levels = std::move(inner);
}

bool TSearchWindow::AddLine(const std::string& text) {
    if (Found.GetCount() >= MaxCollectionSize) {
        StopSearch();
        Note->Text = FormatStr("The list is full (%d lines): the search stopped.",
                               {static_cast<long>(MaxCollectionSize)});
        Note->DrawView();
        return false;
    }
    auto* line = new std::string(text);
    const std::size_t bytes = sizeof(std::string) + line->size() + 1;
    const bool charged = dos::BudgetCharge(bytes);
    if (!charged || !Found.Insert(line)) {
        // The heap budget refused: keep what was found and stop here.
        if (charged) dos::BudgetRelease(bytes);
        delete line;
        StopSearch();
        if (TProgram::Application != nullptr) TProgram::Application->OutOfMemory();
        return false;
    }
    HitBytes += bytes;
    Behind = true;
    return true;
}

void TSearchWindow::AddHit(const std::string& path) {
    if (!AddLine(path.substr(0, MaxHitLength))) return;
    FoundList->MarkHit(Found.GetCount() - 1);
    ++FilesFound;
}

bool TSearchWindow::IsAncestor(const std::string& path, dos::FileId& id) {
    // The candidate is looked at once, each directory on the way down once for the search.
    if (dos::GetTargetId(path, id) != dos::deOk) return false;
    for (TSearchLevel* level = Levels.get(); level != nullptr; level = level->Next.get()) {
        // An empty path is the root of the current drive.
        if (!level->Id.Known())
            (void)dos::GetTargetId(level->Path.empty() ? "\\" : level->Path, level->Id);
        if (level->Id.Known() && level->Id == id) return true;
    }
    return false;
}

void TSearchWindow::PopLevel() {
    Levels = std::move(Levels->Next);
    ++DirsSearched;
    Behind = true;
    if (!Levels) ShowCloseButton();
}

void TSearchWindow::StopSearch() {
    if (!Levels) return;
    while (Levels)
        Levels = std::move(Levels->Next);
    ShowCloseButton();
    if (Behind) ShowProgress();
}

void TSearchWindow::ShowProgress() {
    Behind = false;
    // The list takes the new hits and focuses the last, so that it follows the search.
    if (FoundList->Range != Found.GetCount()) {
        FoundList->SetRange(Found.GetCount());
        FoundList->FocusItem(Found.GetCount() - 1);
        FoundList->DrawView();
    }
    ShowCounts();
}

void TSearchWindow::ShowCounts() {
    CountParams[0] = TFormatParam(FilesFound);
    CountParams[1] = TFormatParam(DirsSearched);
    Counts->SetData(CountParams);
    Counts->DrawView();
}

void TSearchWindow::ShowCloseButton() {
    if (StopButton == nullptr || StopButton->Command != cmStopSearch) return;
    const int row = StopButton->Origin.Y;
    Destroy(StopButton);
    StopButton = new TButton(TRect(0, row, 11, row + 2), "~C~lose", cmClose, bfBroadcast);
    StopButton->Options |= ofCenterX;
    Insert(StopButton);
}

std::string TSearchWindow::Hit(int index) const {
    if (index < 0 || index >= Found.GetCount()) return {};
    return *Found.ItemAt(index);
}
