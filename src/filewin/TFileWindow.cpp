/*
 * Puts together a window of directory tree, file list and two totals panes, and runs the commands
 * that act on the listed files. The constructor creates only the empty window, so BuildPanes has
 * to follow before it is shown; OpenFileWindow keeps that order. Events go to the panes first, and
 * what they leave is handled here: broadcasts directly, commands through FileCommandTable. A new
 * read of the list is requested by broadcasting cmRescanFiles into the window itself.
 */
#include "filewin/TFileWindow.h"

#include "dos/Dos.h"
#include "fileops/DeleteFiles.h"
#include "fileops/RenameFile.h"
#include "fileops/StatusBoxes.h"
#include "fileops/THexWindow.h"
#include "fileops/TTextViewWindow.h"
#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TTagTotalsPane.h"
#include "filewin/TTotalsPane.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "filewin/protocol/PathLimit.h"
#include "launch/Associations.h"
#include "launch/ExecuteFile.h"
#include "recode/DetectCommands.h"
#include "recode/GroupCommands.h"
#include "recode/RecodeCommands.h"
#include "recode/TUtf8ScreenDecoder.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TScreen.h"
#include "tv/TScrollBar.h"

namespace {

TScrollBar* MakeScrollBar(const TRect& r, std::uint8_t growMode) {
    auto* bar = new TScrollBar(r);
    // Lets the bar see the keys that the focused pane has left unused.
    bar->Options |= ofPostProcess;
    bar->GrowMode = growMode;
    return bar;
}

} // namespace

TFileWindow::TFileWindow(const TRect& bounds, const std::string& drive)
    : TWindow(bounds, drive, wnNoNumber) {
    Options |= ofTileable;
}

void TFileWindow::BuildPanes(const std::string& drive) {
    // The layout is that of a 75 x 16 window; the grow modes carry it to any other size.
    const TRect extent = GetExtent();
    const int w = extent.B.X;
    const int h = extent.B.Y;
    // At 75 x 16 this is 25: the tree takes columns 1 to 23 and its bar column 24, the list
    // columns 25 to 73 in rows 1 to 11, and the totals rows 13 and 14.
    const int third = w / 3;

    TScrollBar* treeV = MakeScrollBar(TRect(third - 1, 1, third, h - 1), gfGrowHiY);
    TScrollBar* treeH = MakeScrollBar(TRect(2, h - 1, third - 2, h), gfGrowLoY | gfGrowHiY);
    Insert(treeV);
    Insert(treeH);
    Tree = new TDirTree(TRect(1, 1, third - 1, h - 1), treeH, treeV, new TDirNode(drive));
    Tree->Options |= ofFirstClick | ofFramed;
    // The root is opened before Update, which counts the visible lines for the scroll range.
    Tree->Adjust(Tree->Root, true);
    Tree->GrowMode = gfGrowHiY;
    Tree->Update();
    Insert(Tree);

    const TRect right(third - 1, 0, w, h - 3);
    TScrollBar* listV = MakeScrollBar(TRect(right.B.X - 1, 1, right.B.X, right.B.Y - 1),
                                      gfGrowLoX | gfGrowHiX | gfGrowHiY);
    TScrollBar* listH = MakeScrollBar(TRect(right.A.X + 2, right.B.Y - 1, right.B.X - 2, right.B.Y),
                                      gfGrowHiX | gfGrowLoY | gfGrowHiY);
    listH->SetRange(0, 40);
    Insert(listV);
    Insert(listH);
    FileList =
        new TFileListView(TRect(right.A.X + 1, 1, right.B.X - 1, right.B.Y - 1), listH, listV);
    FileList->GrowMode = gfGrowHiX | gfGrowHiY;
    FileList->Options |= ofFramed;
    Insert(FileList);

    Insert(new TTotalsPane(TRect(third + 2, h - 3, w - 1, h - 2)));
    Insert(new TTagTotalsPane(TRect(third + 2, h - 2, w - 1, h - 1)));
    SelectNext(true);
}

void TFileWindow::SizeLimits(TPoint& min, TPoint& max) {
    TWindow::SizeLimits(min, max);
    min.X = MinWidth;
}

// The title follows the directory the list has read, and falls back to the plain title until the
// panes exist.
std::string TFileWindow::GetTitle(int) {
    if (FileList == nullptr) return Title;
    return (FileList->Dir.str() + "\\" + DisplayPrefs.Mask.str()).substr(0, 80);
}

std::string TFileWindow::CurrentDir() const {
    if (Tree == nullptr) return {};
    TDirNode* node = Tree->FocusedNode();
    return node != nullptr ? node->Path : std::string();
}

bool TFileWindow::HasCurrentFile() const {
    // With the tree as the current pane there is no current file, so the file commands do nothing
    // then.
    return FileList != nullptr && Current == FileList && FileList->FocusedEntry() != nullptr;
}

std::string TFileWindow::CurrentFilePath() const {
    if (!HasCurrentFile()) return {};
    return FileList->FocusedEntry()->PathIn(CurrentDir());
}

namespace {

enum class ReadAfter { No, Yes };
// Whether the command acts on the current file's path, which must still name the entry listed,
// or on the list's entries, each checked where it is used.
enum class ActsOn { CurrentFile, Entries };

// A command that acts on the current file or on the listed directory and its entries: what
// runs it, and whether the window reads its list again afterwards.
struct TFileCommand {
    std::uint16_t Command;
    void (*Run)(TFileWindow& window, const std::string& path);
    ReadAfter Rescan;
    // A row that does not say otherwise gets the identity check before it runs.
    ActsOn On = ActsOn::CurrentFile;
};

// The functions capture nothing and so convert to plain pointers. They may use FocusedEntry
// without a null test because HandleEvent has checked HasCurrentFile. ReadAfter::No only means
// that no rescan follows here; a cmDirChanged for the directory still causes one.
constexpr TFileCommand FileCommandTable[] = {
    {cmExecute, [](TFileWindow&, const std::string& path) { ExecuteFile(path); }, ReadAfter::Yes},
    {cmViewHex, [](TFileWindow&, const std::string& path) { ViewHexFile(path); }, ReadAfter::No},
    {cmViewDecoded, [](TFileWindow&, const std::string& path) { ViewDecoded(path); },
     ReadAfter::No},
    {cmViewText,
     [](TFileWindow&, const std::string& path) {
         // A UTF-8 text shows its characters, any other file its bytes as stored.
         TUtf8ScreenDecoder utf8;
         ViewTextFile(path, &utf8);
     },
     ReadAfter::No},
    {cmRecodeFile, [](TFileWindow&, const std::string& path) { RecodeCurrentFile(path); },
     ReadAfter::Yes},
    {cmDetectCode, [](TFileWindow&, const std::string& path) { DetectCurrentFile(path); },
     ReadAfter::Yes},
    {cmAssociate,
     [](TFileWindow& w, const std::string&) {
         EditAssociations(w.FileList->FocusedEntry()->Ext.view());
     },
     ReadAfter::No, ActsOn::Entries},
    {cmRecodeGroup,
     [](TFileWindow& w, const std::string&) {
         RecodeGroup(w.CurrentDir(), *w.FileList->Files, w.FileList->Focused);
     },
     ReadAfter::Yes, ActsOn::Entries},
    {cmCopyDecode,
     [](TFileWindow& w, const std::string&) {
         CopyDecode(w.CurrentDir(), *w.FileList->Files, w.FileList->Focused);
     },
     ReadAfter::No, ActsOn::Entries},
    {cmDelete,
     [](TFileWindow& w, const std::string&) {
         DeleteFiles(w.CurrentDir(), *w.FileList->Files, w.FileList->Focused);
     },
     ReadAfter::No, ActsOn::Entries},
    {cmRename,
     [](TFileWindow& w, const std::string&) {
         RenameFile(w.CurrentDir(), *w.FileList->FocusedEntry());
     },
     ReadAfter::No, ActsOn::Entries},
};

const TFileCommand* FindFileCommand(std::uint16_t command) {
    for (const TFileCommand& c : FileCommandTable)
        if (c.Command == command) return &c;
    return nullptr;
}

} // namespace

void TFileWindow::BroadcastHere(std::uint16_t command) {
    Message(this, evBroadcast, command, nullptr);
}

void TFileWindow::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    if (event.What == evBroadcast) {
        switch (event.Message.Command) {
        // Not cleared, so that other windows showing the same directory read it again as well.
        case cmDirChanged:
            if (const auto* dir = static_cast<const std::string*>(event.Message.InfoPtr);
                dir != nullptr && *dir == CurrentDir())
                BroadcastHere(cmRescanFiles);
            break;
        // Clearing is the answer: it puts this window into InfoPtr, which Message returns to the
        // sender. Broadcasts run front to back, so the frontmost file window replies.
        case cmFindFileWindow: ClearEvent(event); break;
        case cmHasCurrentFile:
            if (Current == FileList && FileList != nullptr && FileList->Files->GetCount() > 0)
                ClearEvent(event);
            break;
        case cmCloseAll:
            // The window is gone afterwards; the event stays for the other windows.
            Close();
            return;
        default: break;
        }
        return;
    }
    if (event.What != evCommand || !HasCurrentFile()) return;
    const TFileCommand* command = FindFileCommand(event.Message.Command);
    if (command == nullptr) return;
    // The command counts as handled from here on, even if the path is refused or the check below
    // fails.
    ClearEvent(event);
    const std::string path = CurrentFilePath();
    if (RefuseLongPath(path)) return;
    // The name shown may answer to another file by now (renamed away, replaced): DOS error 2,
    // and the list is read again.
    if (command->On == ActsOn::CurrentFile) {
        // Compares the file now at the path with the Id stored when the entry was read. Commands
        // on entries skip this, and their functions ignore the path.
        if (const dos::DosError e = dos::CheckFileId(path, FileList->FocusedEntry()->Id);
            e != dos::deOk) {
            MessageBox(FormatStr(AppString(strAccessError), {static_cast<int>(e), path}),
                       mfError | mfOKButton);
            BroadcastHere(cmRescanFiles);
            return;
        }
    }
    command->Run(*this, path);
    // The window must still exist after Run, since the broadcast goes through it.
    if (command->Rescan == ReadAfter::Yes) BroadcastHere(cmRescanFiles);
}

TFileWindow* OpenFileWindow(char drive) {
    // The braces make a string of two characters, "C:" for 'C'; parentheses would take the first
    // as a count.
    const std::string driveText{drive, ':'};
    TDeskTop* desk = TProgram::DeskTop;
    TDialog* waitBox = MakeWaitBox(FormatStr(AppString(strScanningDrive), {driveText}));
    if (desk != nullptr && waitBox != nullptr) {
        desk->Insert(waitBox);
        // No event loop runs while the panes are built, so the box has to be brought to the screen
        // by hand.
        TScreen::Flush();
    }

    auto* window = new TFileWindow(TRect(0, 0, 75, 16), driveText);
    window->BuildPanes(driveText);

    // Asked before the new window is inserted, so it cannot answer for itself. It opens one cell
    // right of and below the front one, at (3, 2) for a front window at (2, 1), with the same
    // size.
    if (auto* front =
            dynamic_cast<TFileWindow*>(Message(desk, evBroadcast, cmFindFileWindow, nullptr))) {
        window->MoveTo(front->Origin.X + 1, front->Origin.Y + 1);
        window->GrowTo(front->Size.X, front->Size.Y);
    } else {
        window->MoveTo(2, 1);
    }

    TFileWindow* result = nullptr;
    if (TProgram::Application == nullptr || desk == nullptr) {
        delete window;
    } else if (TProgram::Application->ValidView(window) != nullptr) {
        desk->Insert(window);
        std::string path = driveText;
        // Starts the first read. It is sent after Insert, when the new window is in front and its
        // list is the first to take and clear the broadcast. "C:" has no backslash because
        // StartRead adds one before the mask.
        Message(desk, evBroadcast, cmDirFocused, &path);
        result = window;
    }
    delete waitBox;
    return result;
}
