#include "filewin/TFileListView.h"

#include "filewin/TDragView.h"
#include "filewin/WildcardMatch.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "recode/GroupCommands.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "support/TextRoutines.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/InputBox.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TDrawBuffer.h"
#include "tv/TFrame.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"
#include "tv/TWindow.h"

namespace {

// Active, inactive, focused, selected, divider: the window's normal and selected text.
const char FileListPalette[] = "\x06\x06\x07\x06\x01";

constexpr char CheckMark = '\xFB';

} // namespace

std::string FileLineText(const TFileEntry& entry, int width) {
    const std::uint16_t fields = DisplayPrefs.DisplayFields;
    const std::string name = entry.Name.str();
    const std::string ext = entry.Ext.str();
    std::string line = (fields & dfSize) != 0 ? FormatStr(" %-8s%-4s %7d", {name, ext, entry.Size})
                                              : FormatStr(" %-8s%-4s", {name, ext});
    if (entry.Tagged) line[0] = CheckMark;
    if ((fields & (dfDate | dfTime)) != 0)
        line += " " + FileTimeText(entry.Time, static_cast<std::uint8_t>((fields >> 1) & 0x03));
    if ((fields & dfAttr) != 0) line += " " + AttrText(entry.Attr);
    if (width >= 0 && static_cast<int>(line.size()) > width)
        line.resize(static_cast<std::size_t>(width));
    if (DisplayPrefs.DisplayCase == dcLower) LowCaseStr(line);
    return line;
}

TFileListView::TFileListView(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar),
      Files(std::make_unique<TFileCollection>(30, 10)) {
    EventMask |= evIdleTick;
}

TFileListView::~TFileListView() = default;

TPalette& TFileListView::GetPalette() const {
    static TPalette palette(FileListPalette, sizeof(FileListPalette) - 1);
    return palette;
}

void TFileListView::Draw() {
    TListViewer::Draw();
    if (Files->GetCount() > 0 && Range > 0) return;
    TDrawBuffer b;
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    b.MoveChar(0, ' ', color, Size.X);
    b.MoveStr(0, AppString(strNoFiles), color, Size.X);
    WriteLine(0, 0, Size.X, 1, b);
}

void TFileListView::SetState(std::uint16_t aState, bool enable) {
    TListViewer::SetState(aState, enable);
    if ((aState & (sfActive | sfSelected | sfVisible)) == 0) return;
    const bool show = GetState(sfActive | sfSelected | sfVisible);
    for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
        if (bar == nullptr) continue;
        if (show)
            bar->Show();
        else
            bar->Hide();
    }
}

std::string TFileListView::GetText(int item, int maxLen) {
    const TFileEntry* entry = Files->EntryAt(item);
    return entry != nullptr ? FileLineText(*entry, maxLen) : std::string();
}

namespace {

TFileEntry* CopyEntry(const TFileEntry& e) {
    auto* copy = new TFileEntry;
    copy->Name = e.Name;
    copy->Ext = e.Ext;
    copy->Attr = e.Attr;
    copy->Size = e.Size;
    copy->Time = e.Time;
    copy->Id = e.Id;
    return copy;
}

} // namespace

void TFileListView::StartDrag(int item, TPoint where) {
    TDeskTop* desk = TProgram::DeskTop;
    const TFileEntry* picked = Files->EntryAt(item);
    if (desk == nullptr || picked == nullptr) return;
    // The copies keep the list's order: appending past the sort keeps it even if the
    // preferences sort otherwise meanwhile.
    TFileCollection files(10, 5);
    auto add = [&files](const TFileEntry& e) {
        TFileEntry* copy = CopyEntry(e);
        if (!files.AtInsert(files.GetCount(), copy)) delete copy;
    };
    if (picked->Tagged) {
        for (int i = 0; i < Files->GetCount(); ++i)
            if (Files->EntryAt(i)->Tagged) add(*Files->EntryAt(i));
    } else {
        add(*picked);
    }
    if (files.GetCount() == 0) return;

    const TPoint at = desk->MakeLocal(where);
    auto* box = new TDragView(at.Y, at.X, Dir.str(), &files);
    desk->Insert(box);
    TEvent press;
    press.What = evMouseDown;
    press.Mouse.Where = where;
    press.Mouse.Buttons = mbLeftButton;
    TRect limits = desk->GetExtent();
    box->DragView(press, dmDragMove | dmLimitAll, limits, box->Size, box->Size);
    Message(desk, evBroadcast, cmDropFiles, box);
    desk->Destroy(box);
}

bool TFileListView::DropFiles(TEvent& event) {
    auto* box = static_cast<TDragView*>(event.Message.InfoPtr);
    if (box == nullptr || box->Owner == nullptr || box->Files == nullptr) return false;
    if (!ShowsPoint(this, box->Owner->MakeGlobal(box->Origin))) return false;
    ClearEvent(event);
    DropCopyDecode(Dir.str(), box->Dir, *box->Files);
    return true;
}

TFileEntry* TFileListView::FocusedEntry() const {
    return Files->EntryAt(Focused);
}

void TFileListView::StartRead() {
    if (auto* window = dynamic_cast<TWindow*>(Owner); window != nullptr && window->Frame != nullptr)
        window->Frame->DrawView();
    ScanDone = false;
    Files->FreeAll();
    ScanRec = dos::SearchRec{};
    HandleFound(
        dos::FindFirst(Dir.str() + "\\" + DisplayPrefs.Mask.str(), dos::faAnyFile, ScanRec));
    AfterStep();
}

void TFileListView::ReadStep() {
    if (ScanDone) return;
    HandleFound(dos::FindNext(ScanRec));
    AfterStep();
}

void TFileListView::AfterStep() {
    if (!ScanDone && dos::LowMemory()) {
        ScanDone = true;
        if (TProgram::Application != nullptr) TProgram::Application->OutOfMemory();
    }
    if (ScanDone)
        FinishRead();
    else
        TProgram::RequestIdleWork();
}

void TFileListView::HandleFound(dos::DosError result) {
    if (result != dos::deOk) {
        ScanDone = true;
        return;
    }
    if ((ScanRec.Attr & ExcludeAttr) != 0) return;
    if (Files->GetCount() >= MaxCollectionSize) {
        ScanDone = true;
        return;
    }
    TFileEntry* entry = TFileEntry::Budgeted(ScanRec);
    const bool fullArray = Files->GetCount() == Files->Limit;
    if (entry == nullptr || !Files->Insert(entry)) {
        delete entry;
        // A refused entry or a refused growth of the array is low memory; an equal entry (two
        // host names with one DOS name cannot happen) is merely skipped.
        if (entry == nullptr || fullArray) {
            ScanDone = true;
            if (TProgram::Application != nullptr) TProgram::Application->OutOfMemory();
        }
    }
}

void TFileListView::FinishRead() {
    ScanRec.State.reset();
    SetRange(Files->GetCount());
    DrawView();
    TFileTotals totals;
    totals.Count = Files->GetCount();
    Files->ForEach([&totals](void* item) {
        totals.Bytes = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(totals.Bytes) +
            static_cast<std::uint32_t>(static_cast<TFileEntry*>(item)->Size));
    });
    Message(Owner, evBroadcast, cmFileTotals, &totals);
}

void TFileListView::ToggleTag(TFileEntry* entry) {
    entry->Tagged = !entry->Tagged;
    Message(Owner, evBroadcast, cmTagChanged, entry);
}

void TFileListView::TagWildcard() {
    TRect r(0, 0, 35, 8);
    if (TProgram::DeskTop != nullptr)
        r.Move((TProgram::DeskTop->Size.X - 35) / 2, (TProgram::DeskTop->Size.Y - 8) / 2);
    std::string pattern = "*.*";
    if (InputBoxRect(r, "Tag per wildcard", "Wildcard", pattern, 12) != cmOK) return;
    UpCaseStr(pattern);
    for (int i = 0; i < Files->GetCount(); ++i) {
        TFileEntry* entry = Files->EntryAt(i);
        if (!entry->Tagged && WildcardMatch(entry->FileName(), pattern)) ToggleTag(entry);
    }
}

void TFileListView::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown) {
        ListMouse(event);
        return;
    }
    TListViewer::HandleEvent(event);
    switch (event.What) {
    case evIdleTick: ReadStep(); break;
    case evBroadcast:
        switch (event.Message.Command) {
        case cmDirFocused:
            if (const auto* path = static_cast<const std::string*>(event.Message.InfoPtr))
                Dir = *path;
            StartRead();
            ClearEvent(event);
            break;
        case cmRescanFiles: StartRead(); break;
        case cmDropFiles: DropFiles(event); break;
        case cmResortFiles:
            Files->Sort();
            DrawView();
            break;
        case cmListItemSelected:
            if (event.Message.InfoPtr != this) break;
            if (TFileEntry* entry = FocusedEntry()) {
                ToggleTag(entry);
                DrawView();
            }
            ClearEvent(event);
            break;
        default: break;
        }
        break;
    case evCommand:
        switch (event.Message.Command) {
        case cmReverseTags:
            for (int i = 0; i < Files->GetCount(); ++i)
                ToggleTag(Files->EntryAt(i));
            break;
        case cmClearTags:
            for (int i = 0; i < Files->GetCount(); ++i)
                if (Files->EntryAt(i)->Tagged) ToggleTag(Files->EntryAt(i));
            break;
        case cmTagWildcard: TagWildcard(); break;
        default: return;
        }
        DrawView();
        ClearEvent(event);
        break;
    default: break;
    }
}

void TFileListView::ListMouse(TEvent& event) {
    if ((event.Mouse.Buttons & mbLeftButton) == 0) {
        TListViewer::HandleEvent(event);
        return;
    }
    const bool doubleClick = (event.Mouse.EventFlags & meDoubleClick) != 0;
    const TPoint where = event.Mouse.Where;
    TView::HandleEvent(event);
    if (event.What == evNothing) return;
    const TPoint local = MakeLocal(where);
    const int item = local.Y + TopItem;
    if (item != Focused && Range > 0) FocusItemNum(item);
    if (local.X >= 2 && local.X <= 13) {
        TEvent next;
        while (MouseEvent(next, evMouseMove)) {
            if (!(next.Mouse.Where == where) && (next.Mouse.Buttons & mbLeftButton) != 0) {
                StartDrag(item, next.Mouse.Where);
                ClearEvent(event);
                return;
            }
        }
    }
    if (doubleClick && Focused < Range) SelectItem(Focused);
    ClearEvent(event);
}
