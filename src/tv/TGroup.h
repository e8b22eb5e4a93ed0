#pragma once
/// A view made of subviews. The group owns them: deleting the group deletes each exactly once.

#include "tv/TView.h"

#include <functional>

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    void Insert(TView* view);
    void InsertBefore(TView* view, TView* target);
    /// Takes the view out without deleting it; the caller owns it again.
    void Remove(TView* view);
    /// Removes the view and deletes it.
    void Destroy(TView* view);
    [[nodiscard]] TView* First() const;
    [[nodiscard]] TView* At(int index) const;
    [[nodiscard]] int IndexOf(const TView* view) const;
    /// Visits the subviews from the frontmost (the last inserted) to the backmost.
    TView* FirstThat(const std::function<bool(TView*)>& test) const;
    void ForEach(const std::function<void(TView*)>& action) const;

    void SelectNext(bool forwards);
    bool FocusNext(bool forwards);
    void SetCurrent(TView* view, std::uint8_t mode);
    /// Runs a view modally inside this group and removes it again; returns its end command.
    std::uint16_t ExecView(TView* view);
    std::uint16_t Execute() override;
    void EndModal(std::uint16_t command) override;
    virtual void EventError(TEvent& event);

    void Draw() override;
    void DrawSubViews(TView* from, TView* to);
    void Redraw();
    void Lock();
    void Unlock();
    void ChangeBounds(const TRect& bounds) override;
    void HandleEvent(TEvent& event) override;
    void SetState(std::uint16_t aState, bool enable) override;
    bool Valid(std::uint16_t command) override;
    std::uint16_t GetHelpCtx() override;
    void Awaken() override;

    std::size_t DataSize() override;
    void GetData(void* rec) override;
    void SetData(const void* rec) override;

    TView* Last = nullptr;    ///< the backmost subview (inserted first); Last->Next is the frontmost
    TView* Current = nullptr; ///< the selected subview
    enum class Phase { Focused, PreProcess, PostProcess };
    Phase CurrentPhase = Phase::Focused;
    std::uint16_t EndState = 0;
    TRect Clip;
    int LockFlag = 0;
};
