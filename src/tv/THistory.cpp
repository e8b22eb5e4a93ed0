/*
 * Links an input line to a popup of its earlier entries. A click or Down records the current text,
 * runs a THistoryWindow through the owner's ExecView and, on cmOK, copies the selection into the
 * line. Broadcasts record the text without opening anything. While Link is null, the icon draws
 * itself but reacts to none of these events.
 */
#include "tv/THistory.h"

#include "tv/Commands.h"
#include "tv/HistoryList.h"
#include "tv/KeyCodes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"
#include "tv/THistoryWindow.h"
#include "tv/TInputLine.h"

namespace {

// Arrow, sides.
const std::string_view HistoryPalette = "\x16\x17";

} // namespace

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint16_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
    // Down gets this far because TInputLine returns without clearing the keys it has no use for;
    // the post-process pass then offers them to this icon.
    Options |= ofPostProcess;
    EventMask |= evBroadcast;
}

THistory::THistory(TStream& s) : TView(s) {
    GetPeerViewPtr(s, Link);
    HistoryId = s.ReadWord();
}

void THistory::Store(TStream& s) const {
    TView::Store(s);
    PutPeerViewPtr(s, Link);
    s.WriteWord(HistoryId);
}

TPalette& THistory::GetPalette() const {
    static TPalette palette(HistoryPalette);
    return palette;
}

void THistory::Draw() {
    TDrawBuffer b;
    b.MoveCStr(0, "\xDE~\x19~\xDD", GetColor(0x0102));
    WriteLine(0, 0, Size.X, Size.Y, b);
}

void THistory::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (Link == nullptr) return;
    const bool open = event.What == evMouseDown ||
                      (event.What == evKeyDown && CtrlToArrow(event.KeyDown.KeyCode) == kbDown &&
                       Link->GetState(sfFocused));
    if (open) {
        if (!Link->Focus()) {
            ClearEvent(event);
            return;
        }
        // Recorded before the window is built, since the viewer counts the entries in its
        // constructor.
        RecordHistory(Link->Data);
        // The popup hangs below the line, a column wider on each side, inside the owner.
        TRect r = Link->GetBounds();
        r.A.X--;
        r.B.X++;
        r.B.Y += 7;
        r.A.Y--;
        if (Owner != nullptr) r.Intersect(Owner->GetExtent());
        // Taken off after the clipping, so a popup cut by the owner ends one row above its bottom:
        // with the line's B.Y at 6 and a 10-row owner, B.Y goes to 13, 10, then 9.
        r.B.Y--;
        if (THistoryWindow* window = InitHistoryWindow(r)) {
            const std::uint16_t c = Owner != nullptr ? Owner->ExecView(window) : cmCancel;
            if (c == cmOK) {
                std::string chosen = window->GetSelection();
                if (static_cast<int>(chosen.size()) > Link->MaxLen)
                    chosen.resize(static_cast<std::size_t>(Link->MaxLen));
                Link->Data = chosen;
                Link->SelectAll(true);
                Link->DrawView();
            }
            // ExecView only removes the window, so it is deleted here whatever the command was,
            // after the selection has been copied.
            delete window;
        }
        ClearEvent(event);
    } else if (event.What == evBroadcast) {
        if ((event.Message.Command == cmReleasedFocus && event.Message.InfoPtr == Link) ||
            event.Message.Command == cmRecordHistory)
            RecordHistory(Link->Data);
    }
}

THistoryWindow* THistory::InitHistoryWindow(const TRect& bounds) {
    auto* window = new THistoryWindow(bounds, HistoryId);
    window->HelpCtx = Link != nullptr ? Link->HelpCtx : hcNoContext;
    return window;
}

void THistory::RecordHistory(const std::string& s) {
    HistoryAdd(static_cast<std::uint8_t>(HistoryId), s);
}
