/*
 * Implements the base view: a rectangle placed relative to its owner, with state flags, event
 * access and a command set shared by all views. Events and coordinates both travel along the Owner
 * chain, one by passing the call upwards, the other by adding or subtracting origins. Moving,
 * growing and dragging end in Locate, which limits the size, applies the bounds and repaints what
 * was uncovered. Changes to the command set are noted in the static CommandSetChanged, not
 * announced on the spot.
 */
#include "tv/TView.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/TGroup.h"
#include "tv/TScreen.h"
#include "tv/TStream.h"

#include <algorithm>

namespace {

// The cast brings back the sign, since a view may start left of or above its owner: 0xFFFF reads
// as -1.
std::int16_t ReadInt16(TStream& s) {
    return static_cast<std::int16_t>(s.ReadWord());
}

void WriteInt16(TStream& s, int v) {
    s.WriteWord(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
}

TCommandSet InitialCommands() {
    // Every command is enabled at start except the window commands, which a selected window
    // enables for itself.
    TCommandSet s;
    // The set covers commands 0 to 255; CommandEnabled treats higher ones as enabled without
    // asking it.
    for (int c = 0; c < 256; ++c)
        s.EnableCmd(static_cast<std::uint16_t>(c));
    s.DisableCmd(cmZoom);
    s.DisableCmd(cmClose);
    s.DisableCmd(cmResize);
    s.DisableCmd(cmNext);
    s.DisableCmd(cmPrev);
    return s;
}

} // namespace

bool TView::CommandSetChanged = false;
TPoint TView::ShadowSize{2, 1};
std::uint8_t TView::ShadowAttr = 0x08;
bool TView::ShowMarkers = false;
std::uint8_t TView::ErrorAttr = 0xCF;
TCommandSet TView::CurCommandSet = InitialCommands();
TView* TView::TheTopView = nullptr;

TView::TView(const TRect& bounds) {
    SetBounds(bounds);
}

TView::TView(TStream& s) {
    // The fields are read in the order Store writes them, and derived classes read theirs after
    // these.
    Origin.X = ReadInt16(s);
    Origin.Y = ReadInt16(s);
    // Views are never wider or taller than a line can be drawn: a size read beyond that is
    // damage, and drawing it would run through millions of cells.
    Size.X = std::min<int>(ReadInt16(s), MaxViewWidth);
    Size.Y = std::min<int>(ReadInt16(s), MaxViewWidth);
    Cursor.X = ReadInt16(s);
    Cursor.Y = ReadInt16(s);
    GrowMode = s.ReadByte();
    DragMode = s.ReadByte();
    HelpCtx = s.ReadWord();
    // The transient states belong to the run that stored the view, not to this one.
    State = s.ReadWord() & ~(sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed);
    Options = s.ReadWord();
    EventMask = s.ReadWord();
}

TView::~TView() {
    TScreen::Forget(this);
    // Unlinked here, and cleared from TheTopView below, so that neither keeps a pointer to a
    // deleted view.
    if (Owner != nullptr) Owner->Remove(this);
    if (TheTopView == this) TheTopView = nullptr;
}

void TView::Store(TStream& s) const {
    WriteInt16(s, Origin.X);
    WriteInt16(s, Origin.Y);
    WriteInt16(s, Size.X);
    WriteInt16(s, Size.Y);
    WriteInt16(s, Cursor.X);
    WriteInt16(s, Cursor.Y);
    s.WriteByte(GrowMode);
    s.WriteByte(DragMode);
    s.WriteWord(HelpCtx);
    // Written with the transient flags included; the loading constructor masks them out.
    s.WriteWord(State);
    s.WriteWord(Options);
    s.WriteWord(EventMask);
}

// A pointer to a sibling is stored as its index in the owner. 0 stands for no peer, also when the
// peer has no owner.
void TView::PutPeerViewPtr(TStream& s, const TView* peer) {
    const int index = peer != nullptr && peer->Owner != nullptr ? peer->Owner->IndexOf(peer) : 0;
    s.WriteWord(static_cast<std::uint16_t>(index));
}

// The peer may not have been loaded yet, so the fix is queued with its index in the last list of
// LoadingFixups instead of being run here.
void TView::AddPeerFixup(TStream& s, std::function<void(TView*)> fix) {
    const int index = s.ReadWord();
    // The index has been read by now, so leaving here keeps the stream in step for the fields that
    // follow.
    if (index == 0 || TGroup::LoadingFixups.empty()) return;
    TGroup::LoadingFixups.back().push_back({index, std::move(fix)});
}

// ---- Geometry ---------------------------------------------------------------------------------

TRect TView::GetBounds() const {
    return {Origin, Origin + Size};
}

TRect TView::GetExtent() const {
    return {0, 0, Size.X, Size.Y};
}

// Cuts the view's extent by that of each owner, moved into this view's coordinates by the summed
// origins. A view of 20 by 3 at (70, 5) in an owner of 80 by 25 sees that owner as (-70, -5) to
// (10, 20), so columns 0 to 9 remain.
TRect TView::GetClipRect() const {
    TRect clip = GetExtent();
    TPoint offset;
    for (const TView* v = this; v->Owner != nullptr; v = v->Owner) {
        offset += v->Origin;
        TRect ownerExtent = v->Owner->GetExtent();
        ownerExtent.Move(-offset.X, -offset.Y);
        clip.Intersect(ownerExtent);
    }
    return clip;
}

void TView::ChangeBounds(const TRect& bounds) {
    SetBounds(bounds);
    DrawView();
}

// Works out new bounds for an owner whose size has changed by delta, without applying them. The
// owner must be set and must already have its new size.
void TView::CalcBounds(TRect& bounds, TPoint delta) {
    bounds = GetBounds();
    // Relative growth scales the edge from the old owner size s - d to the new size s, rounding to
    // nearest. When the owner grows from 80 to 100, an edge at 33 becomes (3300 + 40) / 80 = 41.
    // An old size of 0 would divide by zero, so that case just adds d.
    auto grow = [this](int& i, int s, int d) {
        if ((GrowMode & gfGrowRel) != 0 && s != d)
            i = (i * s + ((s - d) >> 1)) / (s - d);
        else
            i += d;
    };
    int s = Owner->Size.X;
    int d = delta.X;
    if ((GrowMode & gfGrowLoX) != 0) grow(bounds.A.X, s, d);
    if ((GrowMode & gfGrowHiX) != 0) grow(bounds.B.X, s, d);
    if (bounds.B.X - bounds.A.X > MaxViewWidth) bounds.B.X = bounds.A.X + MaxViewWidth;
    s = Owner->Size.Y;
    d = delta.Y;
    if ((GrowMode & gfGrowLoY) != 0) grow(bounds.A.Y, s, d);
    if ((GrowMode & gfGrowHiY) != 0) grow(bounds.B.Y, s, d);
    TPoint minLim, maxLim;
    SizeLimits(minLim, maxLim);
    // std::clamp needs its upper bound to be no less than the lower. The max ensures that when the
    // owner is smaller than the minimum size, and the minimum then wins.
    bounds.B.X =
        bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, minLim.X, std::max(minLim.X, maxLim.X));
    bounds.B.Y =
        bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, minLim.Y, std::max(minLim.Y, maxLim.Y));
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    if (Owner != nullptr)
        max = Owner->Size;
    else
        max = {INT16_MAX, INT16_MAX};
}

// Limits the size by moving the lower right corner while the upper left stays put. The caller's
// rectangle is changed to the bounds really used.
void TView::Locate(TRect& bounds) {
    TPoint min, max;
    SizeLimits(min, max);
    bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
    bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
    TRect r = GetBounds();
    // Unchanged bounds return before any drawing, so repeated calls while dragging do not repaint.
    if (bounds == r) return;
    ChangeBounds(bounds);
    if (Owner != nullptr && (State & sfVisible) != 0) {
        // Old and new places are repainted together: a view 10 wide that moves from column 0 to 3
        // uncovers 0 to 2, and the union spans 0 to 12. The old bounds therefore had to be taken
        // before ChangeBounds.
        r.Union(bounds);
        if ((State & sfShadow) != 0) {
            r.B += ShadowSize;
        }
        DrawUnder(r);
    }
}

void TView::MoveTo(int x, int y) {
    TRect r(x, y, x + Size.X, y + Size.Y);
    Locate(r);
}

void TView::GrowTo(int x, int y) {
    TRect r(Origin.X, Origin.Y, Origin.X + x, Origin.Y + y);
    Locate(r);
}

// Sets the fields without limits or drawing; Locate and ChangeBounds add those.
void TView::SetBounds(const TRect& bounds) {
    Origin = bounds.A;
    Size = bounds.B - bounds.A;
}

// The view's own origin counts too: the point (1, 1) of a view at (2, 1) in an owner at (10, 5),
// itself in a group at (0, 0), becomes (13, 7).
TPoint TView::MakeGlobal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->Owner)
        source += v->Origin;
    return source;
}

TPoint TView::MakeLocal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->Owner)
        source -= v->Origin;
    return source;
}

bool TView::MouseInView(TPoint mouse) const {
    return GetExtent().Contains(MakeLocal(mouse));
}

bool TView::ContainsMouse(const TEvent& event) const {
    return (State & sfVisible) != 0 && MouseInView(event.Mouse.Where);
}

namespace {

void MoveGrow(TView* view, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              std::uint8_t mode) {
    // The size is settled first because the position limits below depend on it.
    s.X = std::clamp(s.X, minSize.X, std::max(minSize.X, maxSize.X));
    s.Y = std::clamp(s.Y, minSize.Y, std::max(minSize.Y, maxSize.Y));
    // Keeps at least one column and one row inside the limits: with limits 0 to 80 and a width of
    // 20, X stays between -19 and 79.
    p.X = std::min(std::max(p.X, limits.A.X - s.X + 1), limits.B.X - 1);
    p.Y = std::min(std::max(p.Y, limits.A.Y - s.Y + 1), limits.B.Y - 1);
    // Each flag holds one whole edge inside. The high side comes last, so it wins when the view is
    // larger than the limits.
    if ((mode & dmLimitLoX) != 0) p.X = std::max(p.X, limits.A.X);
    if ((mode & dmLimitLoY) != 0) p.Y = std::max(p.Y, limits.A.Y);
    if ((mode & dmLimitHiX) != 0) p.X = std::min(p.X, limits.B.X - s.X);
    if ((mode & dmLimitHiY) != 0) p.Y = std::min(p.Y, limits.B.Y - s.Y);
    TRect r(p.X, p.Y, p.X + s.X, p.Y + s.Y);
    view->Locate(r);
}

} // namespace

void TView::DragView(TEvent& event, std::uint8_t mode, TRect& limits, TPoint minSize,
                     TPoint maxSize) {
    // While this flag is set GetHelpCtx answers hcDragging. The method runs its own event loop and
    // returns only when the drag is over, so each way out must clear the flag.
    SetState(sfDragging, true);
    if (event.What == evMouseDown) {
        if ((mode & dmDragMove) != 0) {
            // Keeps the grabbed point under the mouse: an origin of (10, 5) grabbed at (13, 5)
            // gives the offset (-3, 0), and the mouse at (20, 8) then puts the origin at (17, 8).
            const TPoint offset = Origin - Owner->MakeLocal(event.Mouse.Where);
            do {
                const TPoint where = Owner->MakeLocal(event.Mouse.Where) + offset;
                MoveGrow(this, where, Size, limits, minSize, maxSize, mode);
            } while (MouseEvent(event, evMouseMove));
        } else {
            // The same idea for the size: 20 by 10 grabbed at (29, 14) gives (-9, -4), so the
            // mouse at (32, 15) makes it 23 by 11.
            const TPoint offset = Size - Owner->MakeLocal(event.Mouse.Where);
            do {
                const TPoint size = Owner->MakeLocal(event.Mouse.Where) + offset;
                MoveGrow(this, Origin, size, limits, minSize, maxSize, mode);
            } while (MouseEvent(event, evMouseMove));
        }
    } else {
        const TRect saveBounds = GetBounds();
        for (;;) {
            // Read afresh for each key, because MoveGrow may have limited the previous step.
            TPoint p = Origin;
            TPoint s = Size;
            KeyEvent(event);
            const bool shift = (event.KeyDown.ControlKeyState & kbShift) != 0;
            // Plain arrows move; Shift+arrows resize.
            auto change = [&](int dx, int dy) {
                if ((mode & dmDragMove) != 0 && !shift) {
                    p.X += dx;
                    p.Y += dy;
                } else if ((mode & dmDragGrow) != 0 && shift) {
                    s.X += dx;
                    s.Y += dy;
                }
            };
            switch (event.KeyDown.KeyCode) {
            case kbLeft: change(-1, 0); break;
            case kbRight: change(1, 0); break;
            case kbUp: change(0, -1); break;
            case kbDown: change(0, 1); break;
            case kbCtrlLeft: change(-8, 0); break;
            case kbCtrlRight: change(8, 0); break;
            case kbHome: p.X = limits.A.X; break;
            case kbEnd: p.X = limits.B.X - s.X; break;
            case kbPgUp: p.Y = limits.A.Y; break;
            case kbPgDn: p.Y = limits.B.Y - s.Y; break;
            case kbEnter: SetState(sfDragging, false); return;
            case kbEsc: {
                // Locate may change its argument, so it is given a copy of the saved bounds.
                TRect r = saveBounds;
                Locate(r);
                SetState(sfDragging, false);
                return;
            }
            default: break;
            }
            MoveGrow(this, p, s, limits, minSize, maxSize, mode);
        }
    }
    SetState(sfDragging, false);
}

// ---- State --------------------------------------------------------------------------------------

void TView::SetState(std::uint16_t aState, bool enable) {
    if (enable)
        State |= aState;
    else
        State &= static_cast<std::uint16_t>(~aState);
    // Without an owner there is nothing to draw on or notify; only the flag changes.
    if (Owner == nullptr) return;
    // The whole argument is compared, so a call that passes several flags together sets them but
    // runs none of these reactions.
    switch (aState) {
    case sfVisible:
        // A view shown inside an owner that is not exposed does not become exposed itself.
        if ((Owner->State & sfExposed) != 0) SetState(sfExposed, enable);
        if (enable)
            DrawShow(nullptr);
        else
            DrawHide(nullptr);
        // Showing or hiding a selectable view can change which one the owner should have as
        // current.
        if ((Options & ofSelectable) != 0) Owner->ResetCurrent();
        break;
    case sfCursorVis:
    case sfCursorIns: DrawCursor(); break;
    case sfShadow: {
        TRect r = GetBounds();
        r.B += ShadowSize;
        DrawUnder(r);
        break;
    }
    case sfFocused:
        ResetCursor();
        Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
        break;
    default: break;
    }
}

void TView::Select() {
    if ((Options & ofSelectable) == 0) return;
    // A view with ofTopSelect is raised instead; the selection then follows from ResetCurrent in
    // PutInFrontOf.
    if ((Options & ofTopSelect) != 0)
        MakeFirst();
    else if (Owner != nullptr)
        Owner->SetCurrent(this, normalSelect);
}

// Works from the outside in: the owner must get the focus first, and any refusal on the way stops
// the rest. At each level a current view with ofValidate may refuse to let go through Valid.
bool TView::Focus() {
    if ((State & (sfSelected | sfModal)) != 0 || Owner == nullptr) return true;
    if (!Owner->Focus()) return false;
    TView* current = Owner->Current;
    if (current == nullptr || (current->Options & ofValidate) == 0 ||
        current->Valid(cmReleasedFocus)) {
        Select();
        return true;
    }
    return false;
}

void TView::Show() {
    if ((State & sfVisible) == 0) SetState(sfVisible, true);
}

void TView::Hide() {
    if ((State & sfVisible) != 0) SetState(sfVisible, false);
}

void TView::MakeFirst() {
    if (Owner != nullptr) PutInFrontOf(Owner->First());
}

void TView::PutInFrontOf(TView* target) {
    // Nothing to do when the view already stands there. For the last view NextView is null, so a
    // null target is covered by the same test. A target in another group is ignored.
    if (Owner == nullptr || target == this || target == NextView() ||
        (target != nullptr && target->Owner != Owner))
        return;
    // Unlinking forgets the owner's current view; the view only moves, so it stays current
    // until ResetCurrent below hands the selection on and deselects it.
    TGroup* owner = Owner;
    const bool wasCurrent = owner->Current == this;
    owner->RemoveView(this);
    owner->InsertView(this, target);
    if (wasCurrent) owner->Current = this;
    if ((State & sfVisible) != 0) {
        TRect r = GetBounds();
        if ((State & sfShadow) != 0) r.B += ShadowSize;
        DrawUnder(r);
        if ((Options & ofSelectable) != 0) Owner->ResetCurrent();
    }
}

TView* TView::NextView() const {
    // Siblings form a ring through Next, so the last one leads back to the first; the walk has to
    // stop at Last.
    if (Owner == nullptr || this == Owner->Last) return nullptr;
    return Next;
}

TView* TView::PrevView() const {
    if (Owner == nullptr || this == Owner->First()) return nullptr;
    return Prev();
}

// Only forward links exist, so this goes round the ring until it meets the view before this one. A
// view in no ring has a null Next and gets itself back.
TView* TView::Prev() const {
    const TView* p = this;
    while (p->Next != nullptr && p->Next != this)
        p = p->Next;
    return const_cast<TView*>(p);
}

// TheTopView takes precedence; otherwise it is the nearest modal view, starting with this one, or
// null when there is none.
TView* TView::TopView() {
    if (TheTopView != nullptr) return TheTopView;
    TView* p = this;
    while (p != nullptr && (p->State & sfModal) == 0)
        p = p->Owner;
    return p;
}

bool TView::Valid(std::uint16_t) {
    return true;
}

// ---- Events -------------------------------------------------------------------------------------

void TView::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown && (State & (sfSelected | sfDisabled)) == 0 &&
        (Options & ofSelectable) != 0) {
        // A click that selects the view is used up by that, unless ofFirstClick lets it through. A
        // refused focus uses it up in either case.
        if (!Focus() || (Options & ofFirstClick) == 0) ClearEvent(event);
    }
}

void TView::GetEvent(TEvent& event) {
    if (Owner != nullptr)
        Owner->GetEvent(event);
    else
        event.What = evNothing;
}

void TView::PutEvent(TEvent& event) {
    if (Owner != nullptr) Owner->PutEvent(event);
}

bool TView::EventAvail() {
    TEvent event;
    GetEvent(event);
    // There is no way to peek, so the event is taken and put back.
    if (event.What != evNothing) PutEvent(event);
    return event.What != evNothing;
}

// Events other than keys are dropped while waiting. The owner chain must supply events, since a
// view without an owner gets evNothing each time and the loop would not end.
void TView::KeyEvent(TEvent& event) {
    do {
        GetEvent(event);
    } while (event.What != evKeyDown);
}

// A button release ends the wait even when the mask does not ask for it, and gives false, so a
// do-while loop around this call stops at the release.
bool TView::MouseEvent(TEvent& event, std::uint16_t mask) {
    do {
        GetEvent(event);
    } while ((event.What & (mask | evMouseUp)) == 0);
    return event.What != evMouseUp;
}

void TView::ClearEvent(TEvent& event) {
    event.What = evNothing;
    // Leaves the view that handled the event where the sender of a message can find it.
    event.Message.InfoPtr = this;
}

std::uint16_t TView::Execute() {
    return cmCancel;
}

void TView::EndModal(std::uint16_t command) {
    TView* top = TopView();
    // Passed on to the modal view above; when this is the top view itself, nothing happens here.
    if (top != nullptr && top != this) top->EndModal(command);
}

std::uint16_t TView::GetHelpCtx() {
    if ((State & sfDragging) != 0) return hcDragging;
    return HelpCtx;
}

// ---- Commands -----------------------------------------------------------------------------------

bool TView::CommandEnabled(std::uint16_t command) {
    return command > 255 || CurCommandSet.Has(command);
}

void TView::EnableCommand(std::uint16_t command) {
    // A command that is already enabled returns early, so CommandSetChanged is set only by a real
    // change.
    if (command > 255 || CurCommandSet.Has(command)) return;
    CurCommandSet.EnableCmd(command);
    CommandSetChanged = true;
}

void TView::DisableCommand(std::uint16_t command) {
    if (command > 255 || !CurCommandSet.Has(command)) return;
    CurCommandSet.DisableCmd(command);
    CommandSetChanged = true;
}

void TView::EnableCommands(const TCommandSet& commands) {
    // The old set is kept for comparison, because enabling commands that are all enabled already
    // must not count as a change.
    const TCommandSet before = CurCommandSet;
    CurCommandSet.EnableCmd(commands);
    if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::DisableCommands(const TCommandSet& commands) {
    const TCommandSet before = CurCommandSet;
    CurCommandSet.DisableCmd(commands);
    if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::GetCommands(TCommandSet& commands) {
    commands = CurCommandSet;
}

void TView::SetCommands(const TCommandSet& commands) {
    // Compared before the assignment, after which the two sets would be equal.
    if (!(CurCommandSet == commands)) CommandSetChanged = true;
    CurCommandSet = commands;
}

void TView::SetCmdState(const TCommandSet& commands, bool enable) {
    if (enable)
        EnableCommands(commands);
    else
        DisableCommands(commands);
}

// ---- Data ---------------------------------------------------------------------------------------

std::size_t TView::DataSize() {
    return 0;
}

// A plain view carries no data, which matches the size of 0 above: nothing is copied in either
// direction.
void TView::GetData(void*) {}

void TView::SetData(const void*) {}
