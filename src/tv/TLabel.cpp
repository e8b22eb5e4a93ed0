/*
 * Draws a caption and passes the focus on to the view in Link. A click or the hot key asks that
 * view to take the focus, while Light changes only when a focus broadcast arrives and HandleEvent
 * looks at the link's state. Draw picks its colours from Light.
 */
#include "tv/TLabel.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"

#include "dos/Cp866.h"

namespace {

// Normal text, highlighted text, normal hot key, highlighted hot key.
const std::string_view LabelPalette = "\x07\x08\x09\x09";

} // namespace

TLabel::TLabel(const TRect& bounds, const std::string& text, TView* link)
    : TStaticText(bounds, text), Link(link) {
    Options |= ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
}

TLabel::TLabel(TStream& s) : TStaticText(s) {
    // Link may still be unresolved when this constructor ends, so it must not be used here.
    GetPeerViewPtr(s, Link);
}

void TLabel::Store(TStream& s) const {
    TStaticText::Store(s);
    PutPeerViewPtr(s, Link);
}

TPalette& TLabel::GetPalette() const {
    static TPalette palette(LabelPalette);
    return palette;
}

void TLabel::Draw() {
    const std::uint16_t color = Light ? GetColor(0x0402) : GetColor(0x0301);
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(color & 0xFF), Size.X);
    b.MoveCStr(1, Text, color);
    if (ShowMarkers) b.PutChar(0, Light ? '\x10' : ' ');
    WriteLine(0, 0, Size.X, 1, b);
}

void TLabel::HandleEvent(TEvent& event) {
    TStaticText::HandleEvent(event);
    // A label linked to nothing (a caption only) leaves its hot key to the others.
    auto focusLink = [&] {
        if (Link == nullptr) return;
        // A disabled or unselectable link gets no focus, but the event is used up all the same.
        if ((Link->Options & ofSelectable) != 0 && !Link->GetState(sfDisabled)) Link->Focus();
        ClearEvent(event);
    };
    if (event.What == evMouseDown) {
        focusLink();
    } else if (event.What == evKeyDown) {
        const char c = HotKey(Text);
        if (c == 0) return;
        const bool altKey = event.KeyDown.KeyCode == GetAltCode(c);
        // The plain letter counts only in the post-process phase, so an n typed into a focused
        // input line is text and doesn't trigger the hot key N.
        const bool plainKey = Owner != nullptr &&
                              Owner->CurrentPhase == TGroup::Phase::PostProcess &&
                              dos::UpperAscii(static_cast<char>(event.KeyDown.CharCode())) == c;
        if (altKey || plainKey) focusLink();
    } else if (event.What == evBroadcast && Link != nullptr &&
               (event.Message.Command == cmReceivedFocus ||
                event.Message.Command == cmReleasedFocus)) {
        // The broadcast may concern another view, so the link's own state decides, not the
        // command.
        const bool light = Link->GetState(sfFocused);
        if (light != Light) {
            Light = light;
            DrawView();
        }
    }
}
