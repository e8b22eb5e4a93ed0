/*
 * Draws a tree as numbered text lines and moves a focus over them by keyboard and mouse.
 * Everything rests on one depth-first walk that numbers the lines of the expanded branches from 0
 * at the root. Drawing, finding a node by line and measuring the outline all repeat that walk, and
 * no list of lines is kept. The tree itself comes from the derived class through virtual calls.
 * Once nodes have been opened, closed, added or removed, Update must run so that the scroll limits
 * and the focus match the new lines.
 */
#include "tv/TOutlineViewer.h"

#include "tv/KeyCodes.h"
#include "tv/TDrawBuffer.h"

#include <algorithm>

namespace {

// Normal line, focused line, selected line, collapsed node with children.
const char OutlineViewerPalette[] = "\x06\x07\x03\x08";

// Branch glyphs of code page 866.
constexpr char GlyphBar = '\xB3';
constexpr char GlyphTee = '\xC3';
constexpr char GlyphCorner = '\xC0';
constexpr char GlyphLine = '\xC4';
constexpr char GlyphCollapsed = '+';
constexpr int LevelWidth = 3;

// The level range is checked because shifting a 64-bit value by 64 or more is undefined. Deeper
// levels yield 0 and so draw no vertical bar.
constexpr std::uint64_t LevelBit(int level) {
    return level >= 0 && level < 64 ? std::uint64_t{1} << level : 0;
}

// Depth first over the expanded branches; true as soon as the test holds.
bool Visit(TOutlineViewer& v, void* node, int level, int& position, std::uint64_t lines, bool last,
           const TOutlineViewer::NodeTest& test, void*& found) {
    std::uint8_t flags = last ? ovLast : 0;
    bool expanded = v.IsExpanded(node);
    if (v.HasChildren(node)) flags |= ovChildren;
    if (expanded) flags |= ovExpanded;
    if (test(node, level, position, lines, flags)) {
        found = node;
        return true;
    }
    // The counter is shared by reference through the whole recursion, so a node is numbered before
    // its children and a later sibling follows the entire open subtree. The children of a
    // collapsed node take no numbers.
    ++position;
    if (!expanded) return false;
    int count = v.GetNumChildren(node);
    // The branch of a node that has later siblings runs on past its children.
    std::uint64_t childLines = last ? lines : lines | LevelBit(level);
    for (int i = 0; i < count; ++i) {
        void* child = v.GetChild(node, i);
        // A null child ends this branch early, whatever count was reported.
        if (child == nullptr) break;
        if (Visit(v, child, level + 1, position, childLines, i == count - 1, test, found))
            return true;
    }
    return false;
}

} // namespace

TOutlineViewer::TOutlineViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar)
    : TScroller(bounds, hScrollBar, vScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

void* TOutlineViewer::FirstThat(const NodeTest& test) {
    void* root = GetRoot();
    if (root == nullptr) return nullptr;
    int position = 0;
    void* found = nullptr;
    // The root is passed as a last sibling, so bit 0 of the lines mask stays clear and no bar is
    // drawn under the root's column.
    Visit(*this, root, 0, position, 0, true, test, found);
    return found;
}

void TOutlineViewer::ForEach(const NodeAction& action) {
    FirstThat([&](void* node, int level, int position, std::uint64_t lines, std::uint8_t flags) {
        action(node, level, position, lines, flags);
        // Returning false each time keeps the walk going to the end, and the null result of
        // FirstThat is dropped.
        return false;
    });
}

void* TOutlineViewer::GetNode(int i) {
    if (i < 0) return nullptr;
    // This walks from the root on each call, so the cost grows with i. An index past the last line
    // matches nothing and gives null.
    return FirstThat(
        [i](void*, int, int position, std::uint64_t, std::uint8_t) { return position == i; });
}

std::string TOutlineViewer::GetGraph(int level, std::uint64_t lines, std::uint8_t flags) {
    std::string graph;
    graph.reserve(static_cast<std::size_t>((level + 1) * LevelWidth));
    for (int i = 0; i < level; ++i) {
        graph += (lines & LevelBit(i)) != 0 ? GlyphBar : ' ';
        graph.append(LevelWidth - 1, ' ');
    }
    graph += (flags & ovLast) != 0 ? GlyphCorner : GlyphTee;
    graph += GlyphLine;
    bool collapsed = (flags & ovChildren) != 0 && (flags & ovExpanded) == 0;
    graph += collapsed ? GlyphCollapsed : GlyphLine;
    return graph;
}

void TOutlineViewer::Draw() {
    // The low byte colours normal lines; the high byte is used below for the text of collapsed
    // nodes that have children.
    std::uint16_t nrmColor = GetColor(0x0401);
    int nextRow = 0;
    FirstThat([&](void* node, int level, int position, std::uint64_t lines, std::uint8_t flags) {
        if (position < Delta.Y) return false;
        // The first line below the view stops the walk, so the rest of the tree is not visited.
        if (position >= Delta.Y + Size.Y) return true;
        std::uint16_t color;
        if (position == Foc && GetState(sfFocused))
            color = GetColor(0x0202);
        else if (IsSelected(position))
            color = GetColor(0x0303);
        else
            color = nrmColor;
        auto attr = static_cast<std::uint8_t>(color);
        auto textAttr = attr;
        if (color == nrmColor && (flags & ovChildren) != 0 && (flags & ovExpanded) == 0)
            textAttr = static_cast<std::uint8_t>(nrmColor >> 8);

        TDrawBuffer b;
        b.MoveChar(0, ' ', attr, Size.X);
        std::string graph = GetGraph(level, lines, flags);
        std::string text = GetText(node);
        int graphLen = static_cast<int>(graph.size());
        int textAt = 0;
        int textOffset = 0;
        // Graph and text scroll sideways as one string. With a graph of 9 characters, Delta.X 4
        // shows the graph from its character 4 and puts the text at column 5; Delta.X 12 hides the
        // graph and starts the text at its character 3.
        if (Delta.X < graphLen) {
            b.MoveStr(0, graph, attr, Size.X, Delta.X);
            textAt = graphLen - Delta.X;
        } else {
            textOffset = Delta.X - graphLen;
        }
        if (textAt < Size.X && textOffset < static_cast<int>(text.size()))
            b.MoveStr(textAt, text, textAttr, Size.X - textAt, textOffset);
        nextRow = position - Delta.Y + 1;
        WriteLine(0, position - Delta.Y, Size.X, 1, b);
        return false;
    });
    // Rows below the last node must be blanked, or they would keep lines from before a collapse.
    // With no root, nextRow is still 0 and the whole view is cleared.
    if (nextRow < Size.Y) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', static_cast<std::uint8_t>(nrmColor), Size.X);
        WriteLine(0, nextRow, Size.X, Size.Y - nextRow, b);
    }
}

TPalette& TOutlineViewer::GetPalette() const {
    static TPalette palette(OutlineViewerPalette, sizeof(OutlineViewerPalette) - 1);
    return palette;
}

void TOutlineViewer::Focused(int i) {
    Foc = i;
}

bool TOutlineViewer::IsSelected(int i) {
    return Foc == i;
}

void TOutlineViewer::Selected(int) {}

void TOutlineViewer::ExpandAll(void* node) {
    if (node == nullptr || !HasChildren(node)) return;
    // The node is opened before its children are counted, so children that appear only on opening
    // are included. This does not recount lines; the caller runs Update afterwards.
    Adjust(node, true);
    int count = GetNumChildren(node);
    for (int i = 0; i < count; ++i)
        ExpandAll(GetChild(node, i));
}

void TOutlineViewer::Update() {
    int count = 0;
    int maxX = 0;
    ForEach([&](void* node, int level, int, std::uint64_t lines, std::uint8_t flags) {
        ++count;
        int width = static_cast<int>(GetGraph(level, lines, flags).size() + GetText(node).size());
        maxX = std::max(maxX, width);
    });
    // The limits come first because AdjustFocus clamps against Limit.Y. If 5 lines remain and Foc
    // was 9, the focus moves to 4.
    SetLimit(maxX, count);
    AdjustFocus(Foc);
}

void TOutlineViewer::AdjustFocus(int newFocus) {
    if (newFocus >= Limit.Y) newFocus = Limit.Y - 1;
    // This check comes second because an empty outline has just produced -1; the focus then rests
    // at 0.
    if (newFocus < 0) newFocus = 0;
    // Foc is stored by Focused, so an override has to call the base or set Foc itself.
    if (newFocus != Foc) Focused(newFocus);
    int top = Delta.Y;
    if (newFocus < Delta.Y)
        top = newFocus;
    else if (newFocus - Size.Y >= Delta.Y)
        top = newFocus - Size.Y + 1;
    if (top == Delta.Y) return;
    if (VScrollBar != nullptr) {
        ScrollTo(Delta.X, top);
    } else {
        // Without a scroll bar nothing else keeps the offset, so the outline keeps it itself.
        Delta.Y = top;
        DrawView();
    }
}

void TOutlineViewer::HandleEvent(TEvent& event) {
    TScroller::HandleEvent(event);
    switch (event.What) {
    case evMouseDown: {
        // Read before the tracking loop, because MouseEvent overwrites event with later mouse
        // events.
        bool doubleClick = (event.Mouse.EventFlags & meDoubleClick) != 0;
        TPoint mouse = MakeLocal(event.Mouse.Where);
        bool pressedInView = MouseInView(event.Mouse.Where);
        int newFocus = Foc;
        do {
            mouse = MakeLocal(event.Mouse.Where);
            if (MouseInView(event.Mouse.Where))
                newFocus = Delta.Y + mouse.Y;
            else if (event.What == evMouseAuto)
                newFocus = mouse.Y < 0 ? Foc - 1 : Foc + 1;
            // While the button is held outside the view, only auto-repeat events move the focus,
            // one line at a time.
            if (newFocus != Foc) {
                AdjustFocus(newFocus);
                DrawView();
            }
        } while (MouseEvent(event, evMouseMove | evMouseAuto));
        if (doubleClick) {
            Selected(Foc);
        } else if (pressedInView && Delta.Y + mouse.Y == Foc) {
            // A click on a node's branch graphic opens or closes it.
            int graphLen = 0;
            void* node = FirstThat(
                [&](void*, int level, int position, std::uint64_t lines, std::uint8_t flags) {
                    if (position != Foc) return false;
                    graphLen = static_cast<int>(GetGraph(level, lines, flags).size());
                    return true;
                });
            // Delta.X turns the view column into a column of the line, so the test still holds
            // when the outline is scrolled sideways.
            if (node != nullptr && mouse.X >= 0 && Delta.X + mouse.X < graphLen &&
                HasChildren(node)) {
                Adjust(node, !IsExpanded(node));
                Update();
            }
        }
        DrawView();
        ClearEvent(event);
        break;
    }
    case evKeyDown: {
        int newFocus = Foc;
        switch (CtrlToArrow(event.KeyDown.KeyCode)) {
        case kbUp:
        case kbLeft: --newFocus; break;
        case kbDown:
        case kbRight: ++newFocus; break;
        case kbPgDn: newFocus += Size.Y - 1; break;
        case kbPgUp: newFocus -= Size.Y - 1; break;
        // Home and End stay within the visible page, while Ctrl+PgUp and Ctrl+PgDn go to the first
        // and last line of the outline. Targets may fall out of range here, since AdjustFocus
        // clamps them.
        case kbHome: newFocus = Delta.Y; break;
        case kbEnd: newFocus = Delta.Y + Size.Y - 1; break;
        case kbCtrlPgUp: newFocus = 0; break;
        case kbCtrlPgDn: newFocus = Limit.Y - 1; break;
        case kbEnter:
        case kbCtrlEnter: Selected(newFocus); break;
        default:
            switch (event.KeyDown.CharCode()) {
            case '+':
            case '-':
                if (void* node = GetNode(newFocus)) Adjust(node, event.KeyDown.CharCode() == '+');
                Update();
                break;
            case '*':
                if (void* node = GetNode(newFocus)) ExpandAll(node);
                Update();
                break;
            // Returning here leaves the event uncleared, so other views can still handle the key.
            default: return;
            }
        }
        ClearEvent(event);
        AdjustFocus(newFocus);
        DrawView();
        break;
    }
    default: break;
    }
}

void TOutlineViewer::SetState(std::uint16_t aState, bool enable) {
    TScroller::SetState(aState, enable);
    // The focused line has its own colour only while the view has the focus, so gaining or losing
    // it needs a redraw.
    if ((aState & sfFocused) != 0) DrawView();
}
