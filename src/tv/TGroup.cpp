#include "tv/TGroup.h"

#include "tv/Commands.h"
#include "tv/Message.h"
#include "tv/TStream.h"

#include <vector>

std::vector<std::vector<TGroup::PeerFixup>> TGroup::LoadingFixups;

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    Options |= ofSelectable | ofBuffered;
    Clip = GetExtent();
    EventMask = 0xFFFF;
}

TGroup::TGroup(TStream& s) : TView(s) {
    Clip = GetExtent();
    LoadingFixups.emplace_back();
    const int count = s.ReadWord();
    for (int i = 0; i < count && s.Status == stOk; ++i) {
        const std::size_t fixupsBefore = LoadingFixups.back().size();
        TStreamable* obj = s.Get();
        auto* view = dynamic_cast<TView*>(obj);
        if (view == nullptr) {
            // Links that the discarded object asked for would point into freed memory.
            LoadingFixups.back().resize(fixupsBefore);
            delete obj;
            continue;
        }
        InsertView(view, First());
    }
    std::vector<PeerFixup> fixups = std::move(LoadingFixups.back());
    LoadingFixups.pop_back();
    // A group that failed to load is freed by Get unused: its links need not be made.
    if (s.Status != stOk) return;
    for (PeerFixup& f : fixups)
        f.Fix(At(f.Index));
    TView* current = nullptr;
    GetSubViewPtr(s, current);
    if (current != nullptr) SetCurrent(current, normalSelect);
}

TGroup::~TGroup() {
    // Nothing is drawn while the subviews go.
    State &= static_cast<std::uint16_t>(~sfExposed);
    Current = nullptr;
    while (Last != nullptr) {
        TView* v = First();
        RemoveView(v);
        v->Owner = nullptr;
        delete v;
    }
}

void TGroup::Store(TStream& s) const {
    TView::Store(s);
    const int count = SubViewCount();
    s.WriteWord(static_cast<std::uint16_t>(count));
    for (int i = 1; i <= count; ++i)
        s.Put(At(i));
    PutSubViewPtr(s, Current);
}

void TGroup::PutSubViewPtr(TStream& s, const TView* view) const {
    s.WriteWord(static_cast<std::uint16_t>(view != nullptr ? IndexOf(view) : 0));
}

void TGroup::GetSubViewPtr(TStream& s, TView*& view) {
    const int index = s.ReadWord();
    view = index > 0 ? At(index) : nullptr;
}

// ---- The list of subviews
// -------------------------------------------------------------------------

void TGroup::InsertView(TView* view, TView* target) {
    view->Owner = this;
    if (target != nullptr) {
        TView* before = target->Prev();
        view->Next = before->Next;
        before->Next = view;
    } else {
        if (Last == nullptr)
            view->Next = view;
        else {
            view->Next = Last->Next;
            Last->Next = view;
        }
        Last = view;
    }
}

void TGroup::RemoveView(TView* view) {
    if (Last == nullptr) return;
    TView* p = Last;
    while (p->Next != view) {
        p = p->Next;
        if (p == Last) return; // not a subview
    }
    p->Next = view->Next;
    if (view == Last) Last = view == p ? nullptr : p;
    view->Next = nullptr;
    if (Current == view) Current = nullptr;
}

void TGroup::Insert(TView* view) {
    InsertBefore(view, First());
}

void TGroup::InsertBefore(TView* view, TView* target) {
    if (view == nullptr || view->Owner != nullptr || (target != nullptr && target->Owner != this))
        return;
    if ((view->Options & ofCenterX) != 0) view->Origin.X = (Size.X - view->Size.X) / 2;
    if ((view->Options & ofCenterY) != 0) view->Origin.Y = (Size.Y - view->Size.Y) / 2;
    const std::uint16_t saveState = view->State;
    view->Hide();
    InsertView(view, target);
    if ((saveState & sfVisible) != 0) view->Show();
    if ((State & sfActive) != 0) view->SetState(sfActive, true);
}

void TGroup::Remove(TView* view) {
    if (view == nullptr || view->Owner != this) return;
    const std::uint16_t saveState = view->State;
    view->Hide();
    RemoveView(view);
    view->Owner = nullptr;
    view->Next = nullptr;
    if ((saveState & sfVisible) != 0) view->State |= sfVisible;
    view->SetState(sfExposed, false);
}

void TGroup::Destroy(TView* view) {
    if (view == nullptr) return;
    Remove(view);
    delete view;
}

TView* TGroup::First() const {
    return Last != nullptr ? Last->Next : nullptr;
}

int TGroup::SubViewCount() const {
    if (Last == nullptr) return 0;
    int n = 0;
    const TView* p = Last;
    do {
        ++n;
        p = p->Next;
    } while (p != Last);
    return n;
}

TView* TGroup::At(int index) const {
    const int n = SubViewCount();
    if (index < 1 || index > n) return nullptr;
    // Index 1 is the backmost; walking from the front it is the n-th.
    TView* p = First();
    for (int k = n; k > index; --k)
        p = p->Next;
    return p;
}

int TGroup::IndexOf(const TView* view) const {
    const int n = SubViewCount();
    const TView* p = First();
    for (int k = 1; k <= n; ++k, p = p->Next)
        if (p == view) return n - k + 1;
    return 0;
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
    if (Last == nullptr) return nullptr;
    TView* p = First();
    for (;;) {
        TView* next = p->Next;
        const bool last = p == Last;
        if (test(p)) return p;
        if (last) return nullptr;
        p = next;
    }
}

void TGroup::ForEach(const std::function<void(TView*)>& action) const {
    std::vector<TView*> views;
    if (Last != nullptr) {
        TView* p = First();
        do {
            views.push_back(p);
            p = p->Next;
        } while (p != First());
    }
    for (TView* v : views) {
        // An earlier action may have removed or deleted this one: check it is still ours by
        // looking it up in the list, never through the pointer.
        bool present = false;
        if (Last != nullptr) {
            const TView* p = Last;
            do {
                if (p == v) present = true;
                p = p->Next;
            } while (!present && p != Last);
        }
        if (present) action(v);
    }
}

TView* TGroup::FirstMatch(std::uint16_t aState, std::uint16_t aOptions) const {
    return FirstThat([&](TView* v) {
        return (v->State & aState) == aState && (v->Options & aOptions) == aOptions;
    });
}

TView* TGroup::FindNext(bool forwards) const {
    if (Current == nullptr) return nullptr;
    TView* p = Current;
    do {
        p = forwards ? p->Next : p->Prev();
    } while (
        !((p->State & (sfVisible | sfDisabled)) == sfVisible && (p->Options & ofSelectable) != 0) &&
        p != Current);
    return p != Current ? p : nullptr;
}

void TGroup::ResetCurrent() {
    SetCurrent(FirstMatch(sfVisible, ofSelectable), normalSelect);
}

// ---- Focus and selection
// ---------------------------------------------------------------------------

void TGroup::SelectNext(bool forwards) {
    if (TView* p = FindNext(forwards)) p->Select();
}

bool TGroup::FocusNext(bool forwards) {
    TView* p = FindNext(forwards);
    return p != nullptr ? p->Focus() : true;
}

void TGroup::FocusView(TView* view, bool enable) {
    if ((State & sfFocused) != 0 && view != nullptr) view->SetState(sfFocused, enable);
}

void TGroup::SetCurrent(TView* view, std::uint8_t mode) {
    if (Current == view) return;
    Lock();
    FocusView(Current, false);
    if (mode != enterSelect && Current != nullptr) Current->SetState(sfSelected, false);
    if (mode != leaveSelect && view != nullptr) view->SetState(sfSelected, true);
    FocusView(view, true);
    Current = view;
    Unlock();
}

// ---- Modal execution
// -------------------------------------------------------------------------------

std::uint16_t TGroup::ExecView(TView* view) {
    if (view == nullptr) return cmCancel;
    const std::uint16_t saveOptions = view->Options;
    TGroup* saveOwner = view->Owner;
    TView* saveTopView = TheTopView;
    TView* saveCurrent = Current;
    TCommandSet saveCommands;
    GetCommands(saveCommands);
    TheTopView = view;
    view->Options &= static_cast<std::uint16_t>(~ofSelectable);
    view->SetState(sfModal, true);
    SetCurrent(view, enterSelect);
    if (saveOwner == nullptr) Insert(view);
    std::uint16_t result = 0;
    {
        TBroadcastScope ownEvents;
        result = view->Execute();
    }
    view->SetState(sfModal, false);
    SetCurrent(saveCurrent, leaveSelect);
    TheTopView = saveTopView;
    if (saveOwner == nullptr) Remove(view);
    view->Options = saveOptions;
    SetCommands(saveCommands);
    return result;
}

std::uint16_t TGroup::Execute() {
    do {
        EndState = 0;
        do {
            TEvent e;
            GetEvent(e);
            HandleEvent(e);
            if (e.What != evNothing) EventError(e);
        } while (EndState == 0);
    } while (!Valid(EndState));
    return EndState;
}

void TGroup::EndModal(std::uint16_t command) {
    if ((State & sfModal) != 0)
        EndState = command;
    else
        TView::EndModal(command);
}

void TGroup::EventError(TEvent& event) {
    if (Owner != nullptr) Owner->EventError(event);
}

// ---- Drawing
// ----------------------------------------------------------------------------------------

void TGroup::Draw() {
    Redraw();
}

void TGroup::DrawSubViews(TView* from, TView* to) {
    for (TView* p = from; p != nullptr && p != to; p = p->NextView())
        p->DrawView();
}

void TGroup::Redraw() {
    DrawSubViews(First(), nullptr);
}

void TGroup::DrawArea(const TRect& area) {
    const TRect saveClip = DrawClip;
    TRect global(MakeGlobal(area.A), MakeGlobal(area.B));
    global.Intersect(DrawClip);
    if (!global.Empty()) {
        DrawClip = global;
        DrawView();
        DrawClip = saveClip;
    }
}

void TGroup::Lock() {
    ++LockFlag;
}

void TGroup::Unlock() {
    if (LockFlag > 0 && --LockFlag == 0 && RedrawPending) {
        RedrawPending = false;
        DrawView();
    }
}

void TGroup::ChangeBounds(const TRect& bounds) {
    const TPoint d{(bounds.B.X - bounds.A.X) - Size.X, (bounds.B.Y - bounds.A.Y) - Size.Y};
    if (d.X == 0 && d.Y == 0) {
        SetBounds(bounds);
        DrawView();
        return;
    }
    SetBounds(bounds);
    Clip = GetExtent();
    Lock();
    ForEach([d](TView* v) {
        TRect r;
        v->CalcBounds(r, d);
        v->ChangeBounds(r);
    });
    RedrawPending = true;
    Unlock();
}

// ---- Events
// -----------------------------------------------------------------------------------------

void TGroup::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    auto dispatch = [this, &event](TView* p) {
        if (p == nullptr || event.What == evNothing) return;
        if ((p->State & sfDisabled) != 0 && (event.What & (evMouse | evKeyboard | evCommand)) != 0)
            return;
        switch (CurrentPhase) {
        case Phase::PreProcess:
            if ((p->Options & ofPreProcess) == 0) return;
            break;
        case Phase::PostProcess:
            if ((p->Options & ofPostProcess) == 0) return;
            break;
        case Phase::Focused: break;
        }
        if ((event.What & p->EventMask) != 0) p->HandleEvent(event);
    };
    if ((event.What & (evKeyboard | evCommand)) != 0) {
        CurrentPhase = Phase::PreProcess;
        ForEach(dispatch);
        CurrentPhase = Phase::Focused;
        dispatch(Current);
        CurrentPhase = Phase::PostProcess;
        ForEach(dispatch);
        CurrentPhase = Phase::Focused;
    } else if ((event.What & evMouse) != 0) {
        CurrentPhase = Phase::Focused;
        dispatch(FirstThat([&event](TView* v) { return v->ContainsMouse(event); }));
    } else if (event.What != evNothing) {
        CurrentPhase = Phase::Focused;
        ForEach(dispatch);
    }
}

void TGroup::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if ((aState & (sfActive | sfDragging)) != 0) {
        Lock();
        ForEach(
            [aState, enable](TView* v) { v->SetState(aState & (sfActive | sfDragging), enable); });
        Unlock();
    }
    if ((aState & sfFocused) != 0 && Current != nullptr) Current->SetState(sfFocused, enable);
    if ((aState & sfExposed) != 0) {
        ForEach([enable](TView* v) {
            if ((v->State & sfVisible) != 0) v->SetState(sfExposed, enable);
        });
        if (!enable) State &= static_cast<std::uint16_t>(~sfExposed);
    }
}

bool TGroup::Valid(std::uint16_t command) {
    if (command == cmReleasedFocus) {
        if (Current != nullptr && (Current->Options & ofValidate) != 0)
            return Current->Valid(command);
        return true;
    }
    return FirstThat([command](TView* v) { return !v->Valid(command); }) == nullptr;
}

std::uint16_t TGroup::GetHelpCtx() {
    std::uint16_t h = Current != nullptr ? Current->GetHelpCtx() : hcNoContext;
    if (h == hcNoContext) h = TView::GetHelpCtx();
    return h;
}

void TGroup::Awaken() {
    ForEach([](TView* v) { v->Awaken(); });
}

std::size_t TGroup::DataSize() {
    std::size_t n = 0;
    for (int i = 1, count = SubViewCount(); i <= count; ++i)
        n += At(i)->DataSize();
    return n;
}

void TGroup::GetData(void* rec) {
    auto* bytes = static_cast<std::uint8_t*>(rec);
    std::size_t offset = 0;
    for (int i = 1, count = SubViewCount(); i <= count; ++i) {
        TView* v = At(i);
        v->GetData(bytes + offset);
        offset += v->DataSize();
    }
}

void TGroup::SetData(const void* rec) {
    const auto* bytes = static_cast<const std::uint8_t*>(rec);
    std::size_t offset = 0;
    for (int i = 1, count = SubViewCount(); i <= count; ++i) {
        TView* v = At(i);
        v->SetData(bytes + offset);
        offset += v->DataSize();
    }
}
