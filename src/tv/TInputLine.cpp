/*
 * Edits one line of bytes in Data, with CurPos, FirstPos and the range from SelStart to SelEnd as
 * indexes into it. HandleEvent changes these fields, scrolls to keep the cursor in view and
 * redraws. With a validator, each key press first saves the state, and CheckValid either accepts
 * the edited text or puts the saved state back. Columns 0 and Size.X - 1 are kept for the scroll
 * arrows, so the character at FirstPos appears in column 1.
 */
#include "tv/TInputLine.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TStr.h"
#include "tv/TValidator.h"

#include <algorithm>

namespace {

// Passive, active, selected text, scroll arrows.
const std::string_view InputLinePalette = "\x13\x13\x14\x15";

constexpr char LeftArrow = '\x11';
constexpr char RightArrow = '\x10';

bool IsPadKey(std::uint16_t keyCode) {
    return keyCode == kbHome || keyCode == kbLeft || keyCode == kbRight || keyCode == kbEnd;
}

} // namespace

// The limit is held within 0 to 255 because the record form keeps the length in one byte.
TInputLine::TInputLine(const TRect& bounds, int maxLen, TValidator* validator)
    : TView(bounds), MaxLen(std::clamp(maxLen, 0, 255)), Validator(validator) {
    State |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick;
}

// Reads the fields in exactly the order Store writes them; a change to one needs the same change
// in the other.
TInputLine::TInputLine(TStream& s) : TView(s) {
    MaxLen = std::min<int>(s.ReadWord(), 255);
    CurPos = s.ReadWord();
    FirstPos = s.ReadWord();
    SelStart = s.ReadWord();
    SelEnd = s.ReadWord();
    Data = s.ReadStr();
    if (static_cast<int>(Data.size()) > MaxLen) Data.resize(static_cast<std::size_t>(MaxLen));
    const int len = static_cast<int>(Data.size());
    // Positions are forced into the text, since erase, insert and substr throw when they start
    // beyond its end. SelEnd is also kept from falling below SelStart, so the selection length
    // can't be negative.
    CurPos = std::clamp(CurPos, 0, len);
    FirstPos = std::clamp(FirstPos, 0, len);
    SelStart = std::clamp(SelStart, 0, len);
    SelEnd = std::clamp(SelEnd, SelStart, len);
    Validator = GetAs<TValidator>(s);
}

TInputLine::~TInputLine() {
    delete Validator;
}

void TInputLine::Store(TStream& s) const {
    TView::Store(s);
    s.WriteWord(static_cast<std::uint16_t>(MaxLen));
    s.WriteWord(static_cast<std::uint16_t>(CurPos));
    s.WriteWord(static_cast<std::uint16_t>(FirstPos));
    s.WriteWord(static_cast<std::uint16_t>(SelStart));
    s.WriteWord(static_cast<std::uint16_t>(SelEnd));
    s.WriteStr(Data);
    s.Put(Validator);
}

std::size_t TInputLine::DataSize() {
    if (Validator != nullptr && (Validator->Options & voTransfer) != 0) {
        // A result of 0 means the validator doesn't handle the transfer, and the plain string form
        // is used; GetData and SetData follow the same rule.
        const std::size_t n = Validator->Transfer(Data, nullptr, TVTransfer::vtDataSize);
        if (n != 0) return n;
    }
    return static_cast<std::size_t>(MaxLen) + 1;
}

void TInputLine::GetData(void* rec) {
    if (Validator != nullptr && (Validator->Options & voTransfer) != 0 &&
        Validator->Transfer(Data, rec, TVTransfer::vtGetData) != 0)
        return;
    WriteLengthPrefixed(rec, static_cast<std::size_t>(MaxLen), Data);
}

void TInputLine::SetData(const void* rec) {
    if (Validator == nullptr || (Validator->Options & voTransfer) == 0 ||
        Validator->Transfer(Data, const_cast<void*>(rec), TVTransfer::vtSetData) == 0)
        Data = ReadLengthPrefixed(rec, static_cast<std::size_t>(MaxLen));
    SelectAll(true);
}

TPalette& TInputLine::GetPalette() const {
    static TPalette palette(InputLinePalette);
    return palette;
}

bool TInputLine::CanScroll(int delta) const {
    if (delta < 0) return FirstPos > 0;
    // The text has Size.X - 2 columns: at width 10 and FirstPos 0, 8 characters fit (10 > 10 is
    // false) and 9 can scroll (11 > 10).
    if (delta > 0) return static_cast<int>(Data.size()) - FirstPos + 2 > Size.X;
    return false;
}

void TInputLine::Draw() {
    const std::uint8_t color = static_cast<std::uint8_t>(GetColor(GetState(sfFocused) ? 2 : 1));
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    if (FirstPos < static_cast<int>(Data.size()))
        b.MoveStr(1, Data.substr(static_cast<std::size_t>(FirstPos)), color, Size.X - 2);
    if (CanScroll(1)) b.MoveChar(Size.X - 1, RightArrow, static_cast<std::uint8_t>(GetColor(4)), 1);
    if (GetState(sfSelected)) {
        if (CanScroll(-1)) b.MoveChar(0, LeftArrow, static_cast<std::uint8_t>(GetColor(4)), 1);
        // Clips the selection to the visible part: with FirstPos 3, a selection from 2 to 6 gives
        // l = 0 and r = 3, which colours columns 1 to 3 in a wide enough line.
        const int l = std::max(0, SelStart - FirstPos);
        const int r = std::min(Size.X - 2, SelEnd - FirstPos);
        for (int i = l; i < r; ++i)
            b.PutAttribute(i + 1, static_cast<std::uint8_t>(GetColor(3)));
    }
    WriteLine(0, 0, Size.X, Size.Y, b);
    SetCursor(CurPos - FirstPos + 1, 0);
}

int TInputLine::MouseDelta(const TEvent& event) {
    const TPoint mouse = MakeLocal(event.Mouse.Where);
    if (mouse.X <= 0) return -1;
    if (mouse.X >= Size.X - 1) return 1;
    return 0;
}

int TInputLine::MousePos(const TEvent& event) {
    const TPoint mouse = MakeLocal(event.Mouse.Where);
    // A click in column 4 with FirstPos 3 gives index 6; clicks past the text land at its end.
    const int pos = std::max(mouse.X, 1) + FirstPos - 1;
    return std::clamp(pos, 0, static_cast<int>(Data.size()));
}

// Leaves SelStart and SelEnd as they were, so the caller must reset them; the key handler does so
// after its switch.
void TInputLine::DeleteSelect() {
    if (SelStart < SelEnd) {
        Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
        CurPos = SelStart;
    }
}

void TInputLine::AdjustSelectBlock(int anchor) {
    SelStart = std::min(CurPos, anchor);
    SelEnd = std::max(CurPos, anchor);
}

void TInputLine::SaveState() {
    if (Validator == nullptr) return;
    OldData = Data;
    OldCurPos = CurPos;
    OldFirstPos = FirstPos;
    OldSelStart = SelStart;
    OldSelEnd = SelEnd;
}

void TInputLine::RestoreState() {
    if (Validator == nullptr) return;
    Data = OldData;
    CurPos = OldCurPos;
    FirstPos = OldFirstPos;
    SelStart = OldSelStart;
    SelEnd = OldSelEnd;
}

bool TInputLine::CheckValid(bool noAutoFill) {
    if (Validator == nullptr) return true;
    const int oldLen = static_cast<int>(Data.size());
    // The validator gets a copy, which it may alter; the result is cut to MaxLen before it becomes
    // the text.
    std::string newData = Data;
    if (!Validator->IsValidInput(newData, noAutoFill)) {
        RestoreState();
        return false;
    }
    if (static_cast<int>(newData.size()) > MaxLen) newData.resize(static_cast<std::size_t>(MaxLen));
    Data = newData;
    // A cursor at the end follows text the validator appends: at 3 of 3 characters, a completion
    // to 5 moves it to 5.
    if (CurPos >= oldLen && static_cast<int>(Data.size()) > oldLen)
        CurPos = static_cast<int>(Data.size());
    return true;
}

void TInputLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!GetState(sfSelected)) return;

    if (event.What == evMouseDown) {
        int delta = MouseDelta(event);
        if (delta != 0 && CanScroll(delta)) {
            do {
                // The pointer can move while the button is held, so the direction is read again on
                // each pass; 0 scrolls nothing.
                delta = MouseDelta(event);
                if (CanScroll(delta)) {
                    FirstPos += delta;
                    DrawView();
                }
            } while (MouseEvent(event, evMouseAuto));
        } else if ((event.Mouse.EventFlags & meDoubleClick) != 0) {
            SelectAll(true);
        } else {
            const int anchor = MousePos(event);
            do {
                if (event.What == evMouseAuto) {
                    delta = MouseDelta(event);
                    if (CanScroll(delta)) FirstPos += delta;
                }
                CurPos = MousePos(event);
                AdjustSelectBlock(anchor);
                DrawView();
            } while (MouseEvent(event, evMouseMove | evMouseAuto));
        }
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown) return;

    SaveState();
    std::uint16_t key = CtrlToArrow(event.KeyDown.KeyCode);
    bool extendBlock = false;
    int anchor = 0;
    if (IsPadKey(key) && (event.KeyDown.ControlKeyState & kbShift) != 0) {
        // The anchor is the end of the selection away from the cursor: with 2 to 5 selected and
        // the cursor at 5, Shift+Left keeps 2 and leaves 2 to 4.
        anchor = CurPos == SelEnd ? SelStart : SelEnd;
        extendBlock = true;
    }
    const int len = static_cast<int>(Data.size());
    switch (key) {
    case kbLeft:
        if (CurPos > 0) --CurPos;
        break;
    case kbRight:
        if (CurPos < len) ++CurPos;
        break;
    case kbHome: CurPos = 0; break;
    case kbEnd: CurPos = len; break;
    case kbBack:
        // Without a selection, the character before the cursor is selected first, so DeleteSelect
        // handles both cases.
        if (SelStart == SelEnd && CurPos > 0) {
            SelStart = CurPos - 1;
            SelEnd = CurPos;
        }
        DeleteSelect();
        CheckValid(true);
        break;
    case kbDel:
        if (SelStart == SelEnd && CurPos < len) {
            SelStart = CurPos;
            SelEnd = CurPos + 1;
        }
        DeleteSelect();
        CheckValid(true);
        break;
    case kbIns: SetState(sfCursorIns, !GetState(sfCursorIns)); break;
    default: {
        const std::uint8_t ch = event.KeyDown.CharCode();
        if (ch == 0x19) { // Ctrl+Y clears the line
            Data.clear();
            CurPos = 0;
        } else if (ch >= ' ' && ch != 0x7F &&
                   (event.KeyDown.ControlKeyState & (kbCtrlShift | kbAltShift)) == 0) {
            // In overwrite mode the character replaces the one under the cursor; otherwise
            // it replaces the selection, so the first key typed replaces a selected text.
            if (GetState(sfCursorIns) && SelStart == SelEnd)
                Data.erase(static_cast<std::size_t>(CurPos), CurPos < len ? 1 : 0);
            else
                DeleteSelect();
            // Checked once after the removal and again with the new character. A refusal at either
            // point restores the text saved before the key, so replaced characters come back too.
            if (CheckValid(true)) {
                // A full line drops the character, unless the removal above has just made room.
                if (static_cast<int>(Data.size()) < MaxLen) {
                    if (FirstPos > CurPos) FirstPos = CurPos;
                    Data.insert(static_cast<std::size_t>(CurPos), 1, static_cast<char>(ch));
                    ++CurPos;
                }
                CheckValid(false);
            }
        } else {
            // Unused keys are left uncleared for other views, and the selection stays as it is.
            return;
        }
    }
    }
    if (extendBlock) {
        AdjustSelectBlock(anchor);
    } else {
        SelStart = CurPos;
        SelEnd = CurPos;
    }
    if (FirstPos > CurPos) FirstPos = CurPos;
    // At width 10, a cursor at index 12 needs FirstPos of at least 4, which puts it in column 9,
    // the last one.
    FirstPos = std::max(FirstPos, CurPos - Size.X + 2);
    FirstPos = std::max(FirstPos, 0);
    DrawView();
    ClearEvent(event);
}

void TInputLine::SelectAll(bool enable) {
    SelStart = 0;
    SelEnd = enable ? static_cast<int>(Data.size()) : 0;
    CurPos = SelEnd;
    FirstPos = std::max(0, CurPos - Size.X + 2);
    DrawView();
}

void TInputLine::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    // Gaining the selection, or activation while selected, marks the whole text, so the next typed
    // character replaces it; losing either clears the mark.
    if (aState == sfSelected || (aState == sfActive && GetState(sfSelected)))
        SelectAll(enable);
    else if (aState == sfFocused)
        DrawView();
}

void TInputLine::SetValidator(TValidator* validator) {
    // Setting the same validator again must not delete the one being kept.
    if (validator == Validator) return;
    delete Validator;
    Validator = validator;
}

bool TInputLine::Valid(std::uint16_t command) {
    if (Validator == nullptr) return TView::Valid(command);
    if (command == cmValid) return Validator->Status == vsOk;
    // Cancel skips the check, so a line with unacceptable text can't block it.
    if (command != cmCancel && !Validator->Validate(Data)) {
        Select();
        return false;
    }
    return true;
}
