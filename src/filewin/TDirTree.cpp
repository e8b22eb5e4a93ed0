/*
 * Shows a drive's directories as an outline whose branches are read from disk only when expanded.
 * The outline viewer asks for nodes through the overridden methods, while keys, drops and path
 * requests change the focus or the branches. After a branch changes, Update has to run before
 * positions are used again. Announce then places the cursor, tells the desktop the focused
 * directory and records the focus, which is how the next event notices a move.
 */
#include "filewin/TDirTree.h"

#include "dos/Cp866.h"
#include "dos/Dos.h"
#include "filewin/TDragView.h"
#include "filewin/protocol/Broadcasts.h"
#include "recode/GroupCommands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"

#include <string>

namespace {

const char DirTreePalette[] = "\x06\x07\x03\x08";

bool IsSearchChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

TDirNode* AsNode(void* node) {
    return static_cast<TDirNode*>(node);
}

} // namespace

// The tree takes over aRoot and frees it with all its descendants in the destructor.
TDirTree::TDirTree(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                   TDirNode* aRoot)
    : TOutlineViewer(bounds, aHScrollBar, aVScrollBar), Root(aRoot) {
    Update();
    SetCursor(0, 0);
    ShowCursor();
}

TDirTree::~TDirTree() {
    ForgetLastChildren();
    TDirNode::DisposeChain(Root);
    Root = nullptr;
}

TPalette& TDirTree::GetPalette() const {
    // The size leaves out the terminating zero of the string, so the palette has four entries.
    static TPalette palette(DirTreePalette, sizeof(DirTreePalette) - 1);
    return palette;
}

void* TDirTree::GetRoot() {
    return Root;
}

int TDirTree::GetNumChildren(void* node) {
    int n = 0;
    for (TDirNode* c = node != nullptr ? AsNode(node)->Children : nullptr; c != nullptr;
         c = c->Next)
        ++n;
    return n;
}

// Remembers the last child handed out for each parent, so a walk through the children in order
// takes one step per call instead of starting again from the first. After index 500, index 501
// follows a single Next link. A smaller index starts from the first child, and one past the end
// gives null and leaves the remembered place alone.
void* TDirTree::GetChild(void* node, int index) {
    TDirNode* parent = AsNode(node);
    if (parent == nullptr || index < 0) return nullptr;
    TDirNode* c = parent->Children;
    int i = 0;
    const auto last = LastChildren.find(parent);
    if (last != LastChildren.end() && index >= last->second.Index) {
        c = last->second.Child;
        i = last->second.Index;
    }
    for (; c != nullptr && i < index; ++i)
        c = c->Next;
    if (c != nullptr) LastChildren[parent] = TLastChild{c, i};
    return c;
}

void TDirTree::ForgetLastChildren() {
    // Every disposal of nodes goes through Adjust or the destructor, which come here first.
    LastChildren.clear();
}

std::string TDirTree::GetText(void* node) {
    const std::string& path = AsNode(node)->Path;
    const std::size_t slash = path.rfind('\\');
    // "C:\DOS" shows as "DOS"; "C:" has no backslash and is shown whole.
    if (slash == std::string::npos || slash + 1 == path.size()) return path;
    return path.substr(slash + 1);
}

bool TDirTree::HasChildren(void* node) {
    // Known since the node was made, so a branch not yet read can already be shown as expandable.
    return AsNode(node)->HasSubdirs;
}

bool TDirTree::IsExpanded(void* node) {
    // Loaded children are the only mark of an expanded branch, so collapsing has to dispose of
    // them.
    return AsNode(node)->Children != nullptr;
}

void TDirTree::Adjust(void* node, bool expand) {
    TDirNode* n = AsNode(node);
    if (n == nullptr) return;
    // The remembered children may be among the nodes freed next, and their pointers must not
    // outlive them.
    ForgetLastChildren();
    // Expanding reads the branch afresh, so its former sub-branches come back collapsed.
    TDirNode::DisposeChain(n->Children);
    n->Children = nullptr;
    if (!expand) return;
    // tail points at the link to fill next, so the children keep the order in which the disk gives
    // them.
    TDirNode** tail = &n->Children;
    dos::SearchRec rec;
    for (dos::DosError e =
             dos::FindFirst(n->Path + "\\*.*", dos::faDirectory, rec, dos::FindDetail::NamesOnly);
         e == dos::deOk; e = dos::FindNext(rec)) {
        const std::string path = TDirNode::ChildPath(n->Path, rec.Name, rec.Attr);
        if (path.empty()) continue;
        *tail = new TDirNode(path);
        tail = &(*tail)->Next;
    }
}

TDirNode* TDirTree::FocusedNode() {
    void* node = GetNode(Foc);
    return node != nullptr ? AsNode(node) : Root;
}

namespace {

// A directory as DOS compares it: a bare drive "C:" is its root.
std::string DirKey(const std::string& dir) {
    return dos::FExpand(dir.size() == 2 && dir[1] == ':' ? dir + "\\" : dir);
}

// True when inner is outer or lies below it. The final backslash keeps "C:\DOS" from holding
// "C:\DOSX".
bool Holds(const std::string& outer, const std::string& inner) {
    if (outer == inner) return true;
    const std::string prefix = dos::WithFinalBackslash(outer);
    return inner.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Goes down from the root one level at a time, reading only the branches not loaded yet. For
// "C:\DOS\SYS" it expands "C:", finds "DOS", expands that and finds "SYS". If a level is missing,
// the focus goes to the deepest directory reached and the result is false; a path outside the root
// changes nothing.
bool TDirTree::FocusPath(const std::string& dir) {
    const std::string target = DirKey(dir);
    TDirNode* node = Root;
    if (node == nullptr || !Holds(DirKey(node->Path), target)) return false;
    while (DirKey(node->Path) != target) {
        if (node->Children == nullptr) Adjust(node, true);
        TDirNode* child = node->Children;
        while (child != nullptr && !Holds(DirKey(child->Path), target))
            child = child->Next;
        if (child == nullptr) break;
        node = child;
    }
    Update();
    int found = -1;
    // Expanding has shifted the positions, so the node is looked up by its address in the updated
    // outline.
    FirstThat([&](void* n, int, int position, std::uint64_t, std::uint8_t) {
        if (n != node) return false;
        found = position;
        return true;
    });
    if (found >= 0) AdjustFocus(found);
    DrawView();
    Announce();
    return DirKey(node->Path) == target;
}

void TDirTree::HandleEvent(TEvent& event) {
    // The base class goes first, so a focus it moved shows below as a difference between Foc and
    // LastFocus.
    TOutlineViewer::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmGetCurrentDir) {
        if (auto* target = static_cast<std::string*>(event.Message.InfoPtr)) {
            TDirNode* node = FocusedNode();
            *target = node != nullptr ? node->Path.substr(0, 255) : std::string();
        }
        ClearEvent(event);
        return;
    }
    if (event.What == evBroadcast && event.Message.Command == cmDropFiles) {
        DropFiles(event);
        return;
    }
    // Moving the focus by key or mouse ends the typed search; the next letter starts a new one.
    if (event.What != evBroadcast && Foc != LastFocus) SearchLen = 0;
    bool matched = false;
    if (event.What == evKeyDown) {
        if (TypeAhead(event)) {
            matched = true;
        } else if (event.What == evKeyDown && event.KeyDown.CharCode() == '\\') {
            TDirNode* node = FocusedNode();
            if (node != nullptr && node->Children == nullptr && node->HasSubdirs) {
                Adjust(node, true);
                Update();
                DrawView();
                ClearEvent(event);
            }
        }
    }
    // A longer search text can match the node already focused; the cursor still has to move, hence
    // matched.
    if (Foc != LastFocus || matched) Announce();
}

void TDirTree::DropFiles(TEvent& event) {
    auto* box = static_cast<TDragView*>(event.Message.InfoPtr);
    if (box == nullptr || box->Owner == nullptr || box->Files == nullptr) return;
    const TPoint at = box->Owner->MakeGlobal(box->Origin);
    // The event stays uncleared here, so another view under the point can take the drop.
    if (!ShowsPoint(this, at)) return;
    ClearEvent(event);
    // A drop below the last node is taken and ignored, so no view behind gets it either.
    void* node = GetNode(Delta.Y + MakeLocal(at).Y);
    if (node == nullptr) return;
    DropCopyDecode(AsNode(node)->Path, box->Dir, *box->Files);
}

// Only the length of the search text is stored; the text itself is the start of the focused name.
// With "DOS" focused and a length of 1, typing O looks for "DO" from the top of the outline. Case
// does not matter. Back shortens the text by one character and is left alone when there is none.
bool TDirTree::TypeAhead(TEvent& event) {
    const std::uint16_t key = event.KeyDown.KeyCode;
    const char ch = static_cast<char>(event.KeyDown.CharCode());
    const bool back = key == kbBack;
    if (!back && (event.KeyDown.ScanCode() == 0 || !IsSearchChar(ch))) return false;

    TDirNode* focused = FocusedNode();
    std::string s;
    if (SearchLen > 0 && focused != nullptr)
        s = dos::UpperAscii(GetText(focused).substr(0, static_cast<std::size_t>(SearchLen)));
    if (back) {
        if (s.empty()) return false;
        s.pop_back();
    } else if (s.size() < 255) {
        s += dos::UpperAscii(ch);
    }
    int found = -1;
    FirstThat([&](void* node, int, int position, std::uint64_t, std::uint8_t) {
        if (dos::UpperAscii(GetText(node).substr(0, s.size())) != s) return false;
        found = position;
        return true;
    });
    ClearEvent(event);
    // A key that matches nothing is used up, but the focus and the search text stay as they were.
    if (found < 0) return false;
    AdjustFocus(found);
    SearchLen = static_cast<std::int16_t>(s.size());
    Update();
    DrawView();
    return true;
}

void TDirTree::Announce() {
    int graphLen = 0;
    FirstThat([&](void*, int level, int position, std::uint64_t lines, std::uint8_t flags) {
        if (position != Foc) return false;
        graphLen = static_cast<int>(GetGraph(level, lines, flags).size());
        return true;
    });
    SetCursor(graphLen + SearchLen - Delta.X, Foc - Delta.Y);
    TDirNode* node = FocusedNode();
    if (node != nullptr) {
        // Receivers get a pointer to this copy, so nothing they do to it reaches the node.
        std::string path = node->Path;
        Message(TProgram::DeskTop, evBroadcast, cmDirFocused, &path);
    }
    LastFocus = static_cast<std::int16_t>(Foc);
}
