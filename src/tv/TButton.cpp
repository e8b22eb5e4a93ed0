/*
 * Draws a push button with its shadow and turns mouse, key and broadcast events into calls of
 * Press, which sends the command. The picture depends on the state bits and AmDefault, so the
 * event code redraws after changing them. Buttons under one owner agree on the default through
 * broadcasts: a focused button without bfDefault grabs it, and the button flagged bfDefault gives
 * up AmDefault until the release comes. The disabled state follows whether the command is enabled.
 */
#include "tv/TButton.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"

#include "dos/Cp866.h"

#include <algorithm>

namespace {

// Normal, default, selected and disabled text; normal, default and selected hot key; shadow.
const std::string_view ButtonPalette = "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F";

constexpr char ShadowLowerHalf = '\xDC';
constexpr char ShadowFull = '\xDB';
constexpr char ShadowUpperHalf = '\xDF';
// The markers shown in monochrome around the selected, default and normal button.
constexpr char MarkerChars[] = {'\xAF', '\xAE', '\x1A', '\x1B', ' ', ' '};

} // namespace

TButton::TButton(const TRect& bounds, const std::string& title, std::uint16_t command,
                 std::uint8_t flags)
    : TView(bounds), Title(title), Command(command), Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    if (!CommandEnabled(command)) State |= sfDisabled;
}

TButton::TButton(TStream& s) : TView(s) {
    Title = s.ReadStr();
    Command = s.ReadWord();
    Flags = s.ReadByte();
    AmDefault = s.ReadByte() != 0;
    // The disabled bit read from the stream is overridden, because the command may have been
    // enabled or disabled since the button was stored.
    if (CommandEnabled(Command))
        State &= static_cast<std::uint16_t>(~sfDisabled);
    else
        State |= sfDisabled;
}

void TButton::Store(TStream& s) const {
    TView::Store(s);
    s.WriteStr(Title);
    s.WriteWord(Command);
    s.WriteByte(Flags);
    s.WriteByte(AmDefault ? 1 : 0);
}

TPalette& TButton::GetPalette() const {
    static TPalette palette(ButtonPalette);
    return palette;
}

void TButton::Draw() {
    DrawState(false);
}

void TButton::DrawState(bool down) {
    const std::uint8_t shadow = static_cast<std::uint8_t>(GetColor(8));
    std::uint16_t color;
    int marker = 4;
    // Each color pair holds the text entry in the low byte and the hot key entry in the high byte:
    // 0x0703 takes entries 3 and 7. Disabled wins over the other states, and selected wins over
    // default.
    if (GetState(sfDisabled)) {
        color = GetColor(0x0404);
    } else {
        color = GetColor(0x0501);
        if (GetState(sfActive)) {
            if (GetState(sfSelected)) {
                color = GetColor(0x0703);
                marker = 0;
            } else if (AmDefault) {
                color = GetColor(0x0602);
                marker = 2;
            }
        }
    }
    const std::uint8_t textAttr = static_cast<std::uint8_t>(color & 0xFF);
    const int s = Size.X - 1;
    // Height 2 gives row 0 and height 4 gives row 1; the last row is left to the shadow.
    const int titleRow = Size.Y / 2 - 1;
    char bottom = ' ';
    TDrawBuffer b;
    for (int y = 0; y <= Size.Y - 2; ++y) {
        b.MoveChar(0, ' ', textAttr, Size.X);
        b.PutAttribute(0, shadow);
        int indent;
        if (down) {
            b.PutAttribute(1, shadow);
            indent = 2;
        } else {
            b.PutAttribute(s, shadow);
            if (!ShowMarkers) {
                b.PutChar(s, y == 0 ? ShadowLowerHalf : ShadowFull);
                bottom = ShadowUpperHalf;
            }
            indent = 1;
        }
        if (y == titleRow && !Title.empty()) {
            int l = 1;
            // Centers the title: width 10 and a title of two characters give s = 9 and l = (9 - 2
            // - 1) / 2 = 3, so the text starts at column 4, or at 5 when pressed. A title too long
            // to center stays at l = 1.
            if ((Flags & bfLeftJust) == 0) l = std::max(1, (s - CStrLen(Title) - 1) / 2);
            b.MoveCStr(indent + l, Title, color);
            if (ShowMarkers && !down) {
                b.PutChar(0, MarkerChars[marker]);
                b.PutChar(s, MarkerChars[marker + 1]);
            }
        }
        if (ShowMarkers && !down) {
            b.PutChar(1, '[');
            b.PutChar(s - 1, ']');
        }
        WriteLine(0, y, Size.X, 1, b);
    }
    b.MoveChar(0, ' ', shadow, 2);
    // This run stays blank for a pressed button or with markers, since bottom is then never set to
    // the half block.
    b.MoveChar(2, bottom, shadow, s - 1);
    WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::HandleEvent(TEvent& event) {
    // The clickable part leaves out the shadow column and row.
    TRect click = GetExtent();
    click.A.X++;
    click.B.X--;
    click.B.Y--;
    if (event.What == evMouseDown && !click.Contains(MakeLocal(event.Mouse.Where))) {
        ClearEvent(event);
        return;
    }
    if ((Flags & bfGrabFocus) != 0) TView::HandleEvent(event);

    switch (event.What) {
    case evMouseDown:
        if (!GetState(sfDisabled)) {
            // The pressed face is drawn one column further right, so the tracked area grows by
            // that column.
            click.B.X++;
            bool down = false;
            do {
                const bool inside = click.Contains(MakeLocal(event.Mouse.Where));
                if (down != inside) {
                    down = inside;
                    DrawState(down);
                }
            } while (MouseEvent(event, evMouseMove));
            // Releasing outside the face cancels the press: down is false then, and the button is
            // already drawn up.
            if (down) {
                Press();
                DrawState(false);
            }
        }
        ClearEvent(event);
        break;
    case evKeyDown: {
        if (GetState(sfDisabled)) break;
        const char c = HotKey(Title);
        const bool altKey = c != 0 && event.KeyDown.KeyCode == GetAltCode(c);
        // The bare hot key counts only in the post-process phase, after the focused view has had
        // its chance to use the key, such as a letter typed into an input line.
        const bool plainKey = c != 0 && Owner != nullptr &&
                              Owner->CurrentPhase == TGroup::Phase::PostProcess &&
                              dos::UpperAscii(static_cast<char>(event.KeyDown.CharCode())) == c;
        const bool space = GetState(sfFocused) && event.KeyDown.CharCode() == ' ';
        if (altKey || plainKey || space) {
            Press();
            ClearEvent(event);
        }
        break;
    }
    case evBroadcast:
        switch (event.Message.Command) {
        case cmDefault:
            if (AmDefault && !GetState(sfDisabled)) {
                Press();
                ClearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            if ((Flags & bfDefault) != 0) {
                AmDefault = event.Message.Command == cmReleaseDefault;
                DrawView();
            }
            break;
        case cmCommandSetChanged: {
            const bool disabled = !CommandEnabled(Command);
            if (disabled != GetState(sfDisabled)) {
                SetState(sfDisabled, disabled);
                DrawView();
            }
            break;
        }
        default: break;
        }
        break;
    default: break;
    }
}

// A flagged button sends nothing, as it is the default whenever no other button has grabbed it.
// For the others the broadcast may come back to the sender, but HandleEvent ignores it without
// bfDefault, so AmDefault is set here.
void TButton::MakeDefault(bool enable) {
    if ((Flags & bfDefault) != 0) return;
    Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    AmDefault = enable;
    DrawView();
}

void TButton::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if ((aState & (sfSelected | sfActive)) != 0) DrawView();
    if ((aState & sfFocused) != 0) MakeDefault(enable);
}

void TButton::Press() {
    // This goes out before the command, so that receivers can record their history before the
    // command takes effect.
    Message(Owner, evBroadcast, cmRecordHistory, nullptr);
    if ((Flags & bfBroadcast) != 0) {
        Message(Owner, evBroadcast, Command, this);
    } else {
        TEvent e;
        e.What = evCommand;
        e.Message.Command = Command;
        e.Message.InfoPtr = this;
        PutEvent(e);
    }
}
