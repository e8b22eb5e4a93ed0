/*
 * Reads a directory into a collection bit by bit and shows, tags and drags its entries. A
 * cmDirFocused or cmRescanFiles broadcast calls StartRead, which takes the first entry; idle ticks
 * fetch the others through ReadStep, and FinishRead sets the range, the awaited focus and the
 * totals. ScanDone is false between those two ends, and Range still counts the previous list until
 * then. Lines are built from DisplayPrefs when they are drawn, so nothing formatted is stored.
 */
#include "filewin/TFileListView.h"

#include "dos/Cp866.h"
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
#include "tv/TIdleSlice.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"
#include "tv/TWindow.h"

namespace {

// Active, inactive, focused, selected, divider: the window's normal and selected text.
const char FileListPalette[] = "\x06\x06\x07\x06\x01";

constexpr char CheckMark = '\xFB';
// Where a long name is cut, as other terminal file managers mark it.
constexpr char CutMark = '~';

} // namespace

namespace {

// The columns after the extension: the size, the date and time, the attributes.
int FieldsWidth(std::uint16_t fields) {
    // Each width includes the blank before the column and must match what FileLineText appends:
    // the size, for instance, is a blank and seven digits, hence 8.
    int width = (fields & dfSize) != 0 ? 8 : 0;
    if ((fields & dfDate) != 0 && (fields & dfTime) != 0)
        width += 18;
    else if ((fields & (dfDate | dfTime)) != 0)
        width += 9;
    if ((fields & dfAttr) != 0) width += 5;
    return width;
}

// A long name in a column of that width, its end replaced by the mark when it does not fit.
std::string Fitted(std::string_view name, int width) {
    if (static_cast<int>(name.size()) <= width) return std::string(name);
    if (width <= 0) return {};
    // At width 8 the ten characters of "readme_old" become "readme_~": seven kept and the mark.
    return std::string(name.substr(0, static_cast<std::size_t>(width - 1))) + CutMark;
}

} // namespace

std::string FileLineText(const TFileEntry& entry, int width, int columns) {
    const std::uint16_t fields = DisplayPrefs.DisplayFields;
    if (columns < 0) columns = width;
    const bool longName = LongNamesShown() && !entry.LongName.empty();
    // The name column takes the room the other columns leave, and never less than the eight
    // characters of a DOS name.
    const int nameWidth =
        longName && columns >= 0 ? std::max(8, columns - 1 - 4 - FieldsWidth(fields)) : 8;
    const std::string name = longName ? Fitted(entry.ShownName(), nameWidth) : entry.Name.str();
    const std::string ext = std::string(entry.ShownExt());
    const std::string nameFormat = " %-" + std::to_string(nameWidth) + "s%-4s";
    std::string line = (fields & dfSize) != 0
                           ? FormatStr(nameFormat + " %7d", {name, ext, entry.Size})
                           : FormatStr(nameFormat, {name, ext});
    // Replaces the blank that nameFormat begins with, so tagging shifts no column.
    if (entry.Tagged) line[0] = CheckMark;
    if ((fields & (dfDate | dfTime)) != 0)
        line += " " + FileTimeText(entry.Time, static_cast<std::uint8_t>((fields >> 1) & 0x03));
    if ((fields & dfAttr) != 0) line += " " + AttrText(entry.Attr);
    if (width >= 0 && static_cast<int>(line.size()) > width)
        line.resize(static_cast<std::size_t>(width));
    if (DisplayPrefs.DisplayCase == dcLower) {
        // A long name is shown as the host has it; the case applies to the rest of the line.
        const std::size_t keep =
            longName ? std::min(line.size(), static_cast<std::size_t>(1 + nameWidth + 4)) : 0;
        std::string rest = line.substr(keep);
        LowCaseStr(rest);
        line = line.substr(0, keep) + rest;
    }
    return line;
}

TFileListView::TFileListView(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar),
      Files(std::make_unique<TFileCollection>(30, 10)) {
    // Without this bit the owner would not pass idle ticks on and a read would stop after its
    // first entry.
    EventMask |= evIdleTick;
}

TFileListView::~TFileListView() = default;

TPalette& TFileListView::GetPalette() const {
    static TPalette palette(FileListPalette, sizeof(FileListPalette) - 1);
    return palette;
}

void TFileListView::Draw() {
    TListViewer::Draw();
    // Range is tested too: during a first read the collection already fills while no line can be
    // shown yet.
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
    // GetState is true only when all three flags are set, so losing one of them hides both bars.
    const bool show = GetState(sfActive | sfSelected | sfVisible);
    for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
        if (bar == nullptr) continue;
        if (show)
            bar->Show();
        else
            bar->Hide();
    }
}

// The name column is sized from the view and not from maxLen, so the columns keep their places
// whatever length is asked for.
std::string TFileListView::GetText(int item, int maxLen) {
    const TFileEntry* entry = Files->EntryAt(item);
    // The list shows one character less than its width: the first column is the tag's.
    return entry != nullptr ? FileLineText(*entry, maxLen, Size.X - 1) : std::string();
}

namespace {

// The caller owns the copy. The tag is not carried over.
TFileEntry* CopyEntry(const TFileEntry& e) {
    auto* copy = new TFileEntry;
    copy->Name = e.Name;
    copy->Ext = e.Ext;
    copy->Attr = e.Attr;
    copy->Size = e.Size;
    copy->Time = e.Time;
    copy->Id = e.Id;
    copy->LongName = e.LongName;
    copy->LongExt = e.LongExt;
    return copy;
}

} // namespace

// The box points at the local collection, so it must be destroyed before this method returns.
// Copies keep the dragged files independent of the list's own entries, which a new read frees.
void TFileListView::StartDrag(int item, TPoint where) {
    TDeskTop* desk = TProgram::DeskTop;
    const TFileEntry* picked = Files->EntryAt(item);
    if (desk == nullptr || picked == nullptr) return;
    // The copies keep the list's order: appending past the sort keeps it even if the
    // preferences sort otherwise meanwhile.
    TFileCollection files(10, 5);
    auto add = [&files](const TFileEntry& e) {
        TFileEntry* copy = CopyEntry(e);
        // A refused copy was not taken over by the collection and would leak.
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
    // DragView works out the grip from a mouse press, so one is made up at the point where the
    // drag began. Passing the box's size as both minimum and maximum keeps it from being resized.
    TEvent press;
    press.What = evMouseDown;
    press.Mouse.Where = where;
    press.Mouse.Buttons = mbLeftButton;
    TRect limits = desk->GetExtent();
    box->DragView(press, dmDragMove | dmLimitAll, limits, box->Size, box->Size);
    // Sent while the box is still in the desktop, because DropFiles needs its owner to turn its
    // origin into a screen point.
    Message(desk, evBroadcast, cmDropFiles, box);
    desk->Destroy(box);
}

// The drop point is the top left corner of the box. The event is cleared before copying so that no
// further view takes the same drop; the box stays alive meanwhile, as StartDrag waits for the
// broadcast to return.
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

void TFileListView::FocusName(const std::string& dosName) {
    // FinishRead passes PendingFocus itself as dosName, so the key has to be made before that
    // member is cleared.
    const std::string key = dos::FoldCase(dosName);
    PendingFocus = dosName;
    if (!ScanDone) return;
    PendingFocus.clear();
    for (int i = 0; i < Files->GetCount(); ++i)
        if (dos::FoldCase(Files->EntryAt(i)->FileName()) == key) {
            FocusItemNum(i);
            return;
        }
}

// Entry pointers obtained earlier are invalid after this call, and an awaited focus is dropped, so
// FocusName has to come after StartRead. The frame is redrawn because the window title shows Dir.
void TFileListView::StartRead() {
    PendingFocus.clear();
    if (auto* window = dynamic_cast<TWindow*>(Owner); window != nullptr && window->Frame != nullptr)
        window->Frame->DrawView();
    ScanDone = false;
    Files->FreeAll();
    ScanRec = dos::SearchRec{};
    // The directory read tells which entries are left out; only those listed are looked at.
    HandleFound(dos::FindFirst(Dir.str() + "\\" + DisplayPrefs.Mask.str(), dos::faAnyFile, ScanRec,
                               dos::FindDetail::NamesOnly));
    AfterStep();
}

void TFileListView::ReadStep() {
    if (ScanDone) return;
    HandleFound(dos::FindNext(ScanRec));
    AfterStep();
}

// A read cut short by low memory still goes through FinishRead, so the entries gathered so far are
// shown. Otherwise another idle pass has to be requested for the read to go on.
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
    // The end of the directory arrives here as an error code too, so any failure simply ends the
    // read.
    if (result != dos::deOk) {
        ScanDone = true;
        return;
    }
    if ((ScanRec.Attr & ExcludeAttr) != 0) return;
    // Size, time and the read-only flag are shown: an entry gone meanwhile is not listed.
    if (dos::FindDetails(ScanRec) != dos::deOk || (ScanRec.Attr & ExcludeAttr) != 0) return;
    if (Files->GetCount() >= MaxCollectionSize) {
        ScanDone = true;
        return;
    }
    TFileEntry* entry = TFileEntry::Budgeted(ScanRec);
    // Noted before Insert, which may itself enlarge the array: with all 30 first slots taken,
    // entry 31 needs new room, and a refusal then means that room was not to be had.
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

// The range is set before FocusName, since a list with range 0 focuses nothing. Resetting the
// search state lets go of the finished directory search.
void TFileListView::FinishRead() {
    ScanRec.State.reset();
    SetRange(Files->GetCount());
    if (!PendingFocus.empty()) FocusName(PendingFocus);
    DrawView();
    TFileTotals totals;
    totals.Count = Files->GetCount();
    Files->ForEach([&totals](void* item) {
        // Added as unsigned numbers, so a sum past 2147483647 wraps around instead of being a
        // signed overflow.
        totals.Bytes = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(totals.Bytes) +
            static_cast<std::uint32_t>(static_cast<TFileEntry*>(item)->Size));
    });
    Message(Owner, evBroadcast, cmFileTotals, &totals);
}

// Announces every single change with its entry but does not redraw; callers do that once after
// their last toggle.
void TFileListView::ToggleTag(TFileEntry* entry) {
    entry->Tagged = !entry->Tagged;
    Message(Owner, evBroadcast, cmTagChanged, entry);
}

void TFileListView::TagWildcard() {
    TRect r(0, 0, 35, 8);
    // Centres the box: on a desktop of 80 x 23 it moves to column 22, row 7.
    if (TProgram::DeskTop != nullptr)
        r.Move((TProgram::DeskTop->Size.X - 35) / 2, (TProgram::DeskTop->Size.Y - 8) / 2);
    std::string pattern = "*.*";
    if (InputBoxRect(r, "Tag per wildcard", "Wildcard", pattern, 12) != cmOK) return;
    UpCaseStr(pattern);
    for (int i = 0; i < Files->GetCount(); ++i) {
        TFileEntry* entry = Files->EntryAt(i);
        // Entries already tagged are passed over, since toggling would untag them.
        if (!entry->Tagged && WildcardMatch(entry->FileName(), pattern)) ToggleTag(entry);
    }
}

void TFileListView::HandleEvent(TEvent& event) {
    // Kept from the base class, whose own mouse tracking would use up the moves that start a drag.
    if (event.What == evMouseDown) {
        ListMouse(event);
        return;
    }
    TListViewer::HandleEvent(event);
    switch (event.What) {
    case evIdleTick:
        // Takes at least one entry per tick, however short the slice is.
        for (TIdleSlice slice; !ScanDone;) {
            ReadStep();
            if (!slice.More()) break;
        }
        break;
    case evBroadcast:
        switch (event.Message.Command) {
        case cmDirFocused:
            // The path is copied, so the sender may drop its string afterwards. Without a path the
            // current Dir is read again.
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
            // Other lists send this broadcast too; only this list's own selection toggles a tag.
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
        // Leaves an unknown command uncleared for the other views.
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
    // Both values are taken before TView::HandleEvent, which may clear the event when the click
    // only selects the pane.
    const bool doubleClick = (event.Mouse.EventFlags & meDoubleClick) != 0;
    const TPoint where = event.Mouse.Where;
    TView::HandleEvent(event);
    if (event.What == evNothing) return;
    const TPoint local = MakeLocal(where);
    const int item = local.Y + TopItem;
    // A press below the last entry focuses the last one, while item keeps its number; StartDrag
    // then finds no entry there and returns.
    if (item != Focused && Range > 0) FocusItemNum(item);
    // Twelve columns, as many as an eight-character name and its extension take. The loop runs
    // until the button is released, and a drag begins once the mouse leaves the cell it was
    // pressed in.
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
    // The selection comes back as cmListItemSelected, which toggles the tag.
    if (doubleClick && Focused < Range) SelectItem(Focused);
    ClearEvent(event);
}
