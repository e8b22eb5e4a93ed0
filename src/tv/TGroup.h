#pragma once
/// A view made of subviews. The group owns them: deleting the group deletes each exactly once.

#include "tv/TView.h"

#include <functional>
#include <vector>

class TGroup : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 6;

    explicit TGroup(const TRect& bounds);
    /// Loads the view fields, the subviews (back to front), then the current subview; peer
    /// pointers of the subviews are resolved once all of them are read.
    explicit TGroup(TStream& s);
    ~TGroup() override;

    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TGroup(s); }
    /// A subview of this group written as its index (1-based; 0 for none).
    void PutSubViewPtr(TStream& s, const TView* view) const;
    void GetSubViewPtr(TStream& s, TView*& view);

    void Insert(TView* view);
    void InsertBefore(TView* view, TView* target);
    /// Takes the view out without deleting it; the caller owns it again.
    void Remove(TView* view);
    /// Removes the view and deletes it.
    void Destroy(TView* view);
    [[nodiscard]] TView* First() const;
    /// The subview of an IndexOf number: At(IndexOf(v)) == v; null out of range.
    [[nodiscard]] TView* At(int index) const;
    /// 1-based position from the backmost (the first inserted); 0 when not a subview.
    [[nodiscard]] int IndexOf(const TView* view) const;
    [[nodiscard]] int SubViewCount() const;
    /// Visits the subviews from the frontmost (the last inserted) to the backmost.
    TView* FirstThat(const std::function<bool(TView*)>& test) const;
    /// Front to back; a view that an action removes or deletes is skipped safely.
    void ForEach(const std::function<void(TView*)>& action) const;
    /// The frontmost subview with all the state bits and all the option bits.
    [[nodiscard]] TView* FirstMatch(std::uint16_t aState, std::uint16_t aOptions) const;
    [[nodiscard]] TView* FindNext(bool forwards) const;
    void ResetCurrent();

    /// forwards goes toward the earlier inserted views: Tab is SelectNext(false).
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
    /// Redraws the group's own cells inside the area (this group's local coordinates).
    void DrawArea(const TRect& area);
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

    TView* Last = nullptr; ///< the backmost subview (inserted first); Last->Next is the frontmost
    TView* Current = nullptr; ///< the selected subview
    enum class Phase { Focused, PreProcess, PostProcess };
    Phase CurrentPhase = Phase::Focused;
    std::uint16_t EndState = 0;
    TRect Clip;
    int LockFlag = 0;

private:
    friend class TView;
    struct PeerFixup {
        int Index;
        std::function<void(TView*)> Fix;
    };
    /// One list per group being loaded, innermost last.
    static std::vector<std::vector<PeerFixup>> LoadingFixups;

    void InsertView(TView* view, TView* target);
    void RemoveView(TView* view);
    void FocusView(TView* view, bool enable);
    bool RedrawPending = false;
};
