#include "tv/TFrame.h"

#include "tv/Commands.h"
#include "tv/Palettes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TWindow.h"

#include <vector>

namespace {

// Line directions of a cell, single and double.
constexpr int N = 1, E = 2, S = 4, W = 8;

// The code page 866 box character for the directions of a single line (index: N|E|S|W).
constexpr const char* SingleBox =
    "\x20\xB3\xC4\xC0\xB3\xB3\xDA\xC3\xC4\xD9\xC4\xC1\xBF\xB4\xC2\xC5";

struct Cell {
    int Single = 0;
    int Double = 0;
};

unsigned char BoxChar(const Cell& c) {
    const int all = c.Single | c.Double;
    if (c.Double == 0) return static_cast<unsigned char>(SingleBox[all]);
    // Double outer border, with single inner lines meeting it.
    switch (all) {
    case N | S: return '\xBA';
    case E | W: return '\xCD';
    case E | S: return '\xC9';
    case S | W: return '\xBB';
    case N | E: return '\xC8';
    case N | W: return '\xBC';
    case N | E | S: return (c.Single & E) != 0 ? '\xC7' : '\xCC';
    case N | S | W: return (c.Single & W) != 0 ? '\xB6' : '\xB9';
    case E | S | W: return (c.Single & S) != 0 ? '\xD1' : '\xCB';
    case N | E | W: return (c.Single & N) != 0 ? '\xCF' : '\xCA';
    default: return '\xCE';
    }
}

} // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    EventMask |= evBroadcast;
}

TFrame::TFrame(TStream& s) : TView(s) {}

TPalette& TFrame::GetPalette() const {
    static TPalette palette(cpFrame);
    return palette;
}

void TFrame::Draw() {
    auto* window = dynamic_cast<TWindow*>(Owner);
    const bool active = (State & sfActive) != 0;
    const bool dragging = (State & sfDragging) != 0;
    std::uint8_t cFrame, cTitle;
    if (dragging) {
        cFrame = static_cast<std::uint8_t>(GetColor(5));
        cTitle = cFrame;
    } else if (!active) {
        cFrame = static_cast<std::uint8_t>(GetColor(1));
        cTitle = static_cast<std::uint8_t>(GetColor(2));
    } else {
        cFrame = static_cast<std::uint8_t>(GetColor(3));
        cTitle = static_cast<std::uint8_t>(GetColor(4));
    }
    const std::uint8_t cIcon = static_cast<std::uint8_t>(GetColor(5));
    const int w = Size.X, h = Size.Y;
    if (w <= 0 || h <= 0) return;

    // The lines: the border, and a line around every framed subview of the window.
    std::vector<Cell> grid(static_cast<std::size_t>(w * h));
    auto at = [&](int x, int y) -> Cell* {
        return x >= 0 && y >= 0 && x < w && y < h ? &grid[static_cast<std::size_t>(y * w + x)]
                                                  : nullptr;
    };
    auto outline = [&](int ax, int ay, int bx, int by, bool dbl) {
        for (int x = ax; x <= bx; ++x)
            for (int y : {ay, by})
                if (Cell* c = at(x, y))
                    (dbl ? c->Double : c->Single) |= (x > ax ? W : 0) | (x < bx ? E : 0);
        for (int y = ay; y <= by; ++y)
            for (int x : {ax, bx})
                if (Cell* c = at(x, y))
                    (dbl ? c->Double : c->Single) |= (y > ay ? N : 0) | (y < by ? S : 0);
    };
    const bool doubleBorder = active && !dragging;
    outline(0, 0, w - 1, h - 1, doubleBorder);
    if (Owner != nullptr) {
        for (TView* v = Owner->First(); v != nullptr; v = v->NextView()) {
            if (v == this || (v->Options & ofFramed) == 0 || (v->State & sfVisible) == 0) continue;
            const TRect b = v->GetBounds();
            outline(b.A.X - 1, b.A.Y - 1, b.B.X, b.B.Y, false);
        }
    }
    // Inner lines that reach the border become junctions of it.
    TDrawBuffer b;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Cell c = *at(x, y);
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (border && doubleBorder) {
                // An inner single line meeting the double border keeps only its inward stub.
                c.Single &= (x == 0 ? E : 0) | (x == w - 1 ? W : 0) | (y == 0 ? S : 0) |
                            (y == h - 1 ? N : 0);
            } else if (border) {
                c.Single |= c.Double;
                c.Double = 0;
            }
            b.MoveChar(x, static_cast<char>(BoxChar(c)), cFrame, 1);
        }
        if (y == 0) {
            // Title, centred.
            if (window != nullptr) {
                const int maxTitle = w - 10;
                std::string title = window->GetTitle(maxTitle);
                if (maxTitle > 0 && !title.empty()) {
                    if (static_cast<int>(title.size()) > maxTitle)
                        title.resize(static_cast<std::size_t>(maxTitle));
                    const int l = static_cast<int>(title.size());
                    int i = (w - l) / 2;
                    b.MoveChar(i - 1, ' ', cTitle, 1);
                    b.MoveStr(i, title, cTitle);
                    b.MoveChar(i + l, ' ', cTitle, 1);
                }
                if (window->Number != wnNoNumber && window->Number < 10) {
                    const int i = (window->Flags & wfZoom) != 0 ? w - 7 : w - 3;
                    b.MoveChar(i, static_cast<char>('0' + window->Number), cFrame, 1);
                }
                if (active && !dragging) {
                    if ((window->Flags & wfClose) != 0)
                        b.MoveCStr(2, "[~\xFE~]", static_cast<std::uint16_t>(cIcon << 8 | cFrame));
                    if ((window->Flags & wfZoom) != 0) {
                        TPoint minSize, maxSize;
                        window->SizeLimits(minSize, maxSize);
                        const char icon = window->Size == maxSize ? '\x12' : '\x18';
                        b.MoveCStr(w - 5, std::string("[~") + icon + "~]",
                                   static_cast<std::uint16_t>(cIcon << 8 | cFrame));
                    }
                }
            }
        }
        if (y == h - 1 && window != nullptr && active && !dragging &&
            (window->Flags & wfGrow) != 0 && w >= 2) {
            b.MoveChar(w - 2, '\xC4', cIcon, 1);
            b.MoveChar(w - 1, '\xD9', cIcon, 1);
        }
        WriteLine(0, y, w, 1, b);
    }
}

bool TFrame::TrackIcon(TEvent& event, int from, int to) {
    bool inside = true;
    do {
        const TPoint mouse = MakeLocal(event.Mouse.Where);
        inside = mouse.Y == 0 && mouse.X >= from && mouse.X <= to;
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    const TPoint mouse = MakeLocal(event.Mouse.Where);
    inside = mouse.Y == 0 && mouse.X >= from && mouse.X <= to;
    return inside;
}

void TFrame::DragWindow(TEvent& event, std::uint8_t mode) {
    auto* window = dynamic_cast<TWindow*>(Owner);
    if (window == nullptr || window->Owner == nullptr) return;
    TRect limits = window->Owner->GetExtent();
    TPoint min, max;
    window->SizeLimits(min, max);
    window->DragView(event, static_cast<std::uint8_t>(window->DragMode | mode), limits, min, max);
    ClearEvent(event);
}

void TFrame::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    auto* window = dynamic_cast<TWindow*>(Owner);
    if (event.What != evMouseDown || window == nullptr) return;
    const TPoint mouse = MakeLocal(event.Mouse.Where);
    const bool active = (State & sfActive) != 0;
    if (mouse.Y == 0) {
        if ((window->Flags & wfClose) != 0 && active && mouse.X >= 2 && mouse.X <= 4) {
            if (TrackIcon(event, 2, 4)) {
                event.What = evCommand;
                event.Message.Command = cmClose;
                event.Message.InfoPtr = window;
                PutEvent(event);
            }
            ClearEvent(event);
        } else if ((window->Flags & wfZoom) != 0 && active &&
                   ((event.Mouse.EventFlags & meDoubleClick) != 0 ||
                    (mouse.X >= Size.X - 5 && mouse.X <= Size.X - 3))) {
            const bool onIcon = (event.Mouse.EventFlags & meDoubleClick) != 0 ||
                                TrackIcon(event, Size.X - 5, Size.X - 3);
            if (onIcon) {
                event.What = evCommand;
                event.Message.Command = cmZoom;
                event.Message.InfoPtr = window;
                PutEvent(event);
            }
            ClearEvent(event);
        } else if ((window->Flags & wfMove) != 0) {
            DragWindow(event, dmDragMove);
        }
    } else if (active && mouse.X >= Size.X - 2 && mouse.Y >= Size.Y - 1) {
        if ((window->Flags & wfGrow) != 0) DragWindow(event, dmDragGrow);
    }
}

void TFrame::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if ((aState & (sfActive | sfDragging)) != 0) DrawView();
}
