#pragma once
/// A one-line text editor with a maximum length, selection, scrolling and an optional validator.

#include "tv/TStream.h"
#include "tv/TView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TValidator;

class TInputLine : public TView {
public:
    /// The input line owns the validator.
    TInputLine(const TRect& bounds, int maxLen, TValidator* validator = nullptr);
    explicit TInputLine(TStream& s);
    ~TInputLine() override;

    /// The record form: a length byte and MaxLen character positions (unused ones zero).
    std::size_t DataSize() override;
    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    /// Selects the whole text (or nothing) and shows it.
    void SelectAll(bool enable);
    void SetState(std::uint16_t aState, bool enable) override;
    /// Replaces the validator (the old one is deleted).
    void SetValidator(TValidator* validator);
    /// Asks the validator; on refusal the line takes the focus and the answer is false.
    bool Valid(std::uint16_t command) override;

    static constexpr std::uint16_t StreamTypeId = 11;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TInputLine(s); }

    std::string Data; ///< code page 866 bytes, at most MaxLen
    int MaxLen = 0;
    int CurPos = 0;
    int FirstPos = 0;
    int SelStart = 0;
    int SelEnd = 0;
    TValidator* Validator = nullptr; ///< owned

private:
    [[nodiscard]] bool CanScroll(int delta) const;
    int MouseDelta(const TEvent& event);
    int MousePos(const TEvent& event);
    void DeleteSelect();
    void AdjustSelectBlock(int anchor);
    void SaveState();
    void RestoreState();
    bool CheckValid(bool noAutoFill);

    std::string OldData;
    int OldCurPos = 0, OldFirstPos = 0, OldSelStart = 0, OldSelEnd = 0;
};
