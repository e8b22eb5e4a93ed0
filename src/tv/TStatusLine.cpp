/*
 * Keeps a chain of definitions, each covering a range of help contexts, and shows the items of the
 * first one that covers the current context. FindItems makes that choice whenever the context
 * changes; drawing, mouse hits and key matching then walk the same Items chain, so they agree on
 * what is on the line. Clicks and matching keys turn into evCommand events. The stream form
 * carries the whole chain, while Items is worked out again after loading because it only points
 * into Defs.
 */
#include "tv/TStatusLine.h"

#include "tv/Commands.h"
#include "tv/TDrawBuffer.h"
#include "tv/TStream.h"

namespace {

// Normal text, disabled text, hot key, selected, selected disabled, selected hot key.
const char StatusLinePalette[] = "\x02\x03\x04\x05\x06\x07";

// The bar and space between the items and the hint.
const std::string HintSeparator = "\xB3 ";

// Next is read before the delete, since the node's memory is gone afterwards.
void DeleteDefs(TStatusDef* d) {
    while (d != nullptr) {
        TStatusDef* next = d->Next;
        delete d;
        d = next;
    }
}

// Builds the chain in stored order by keeping the address of the link to fill next, so the first
// node needs no special case. The result is all or nothing: on a stream error everything built so
// far is freed and null is returned.
TStatusDef* ReadDefs(TStream& s) {
    TStatusDef* first = nullptr;
    TStatusDef** tail = &first;
    std::uint16_t defCount = s.ReadWord();
    for (std::uint16_t i = 0; i < defCount && s.Status == stOk; ++i) {
        std::uint16_t min = s.ReadWord();
        std::uint16_t max = s.ReadWord();
        // The definition is linked before its items are read, so DeleteDefs can still reach it
        // when one of them fails.
        auto* def = new TStatusDef(min, max);
        *tail = def;
        tail = &def->Next;
        TStatusItem** itemTail = &def->Items;
        std::uint16_t itemCount = s.ReadWord();
        for (std::uint16_t j = 0; j < itemCount && s.Status == stOk; ++j) {
            std::string text = s.ReadStr();
            std::uint16_t keyCode = s.ReadWord();
            std::uint16_t command = s.ReadWord();
            // Stops before an item is made from fields that were not fully read; the outer loop
            // then ends on the same status.
            if (s.Status != stOk) break;
            *itemTail = new TStatusItem(text, keyCode, command);
            itemTail = &(*itemTail)->Next;
        }
    }
    if (s.Status != stOk) {
        DeleteDefs(first);
        return nullptr;
    }
    return first;
}

} // namespace

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* defs) : TView(bounds), Defs(defs) {
    Options |= ofPreProcess;
    // Broadcasts must get through for cmCommandSetChanged, which redraws the items in their
    // enabled or disabled colours.
    EventMask |= evBroadcast;
    // Both Y edges move with the owner's lower edge, so the height stays the same. When the owner
    // grows by 20 columns and 5 rows, a line at row 24 moves to row 29 and becomes 20 columns
    // wider.
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    FindItems();
}

TStatusLine::TStatusLine(TStream& s) : TView(s) {
    // The TView constructor has already restored HelpCtx, so FindItems can choose at once. After a
    // failed read Defs is null and the line has no items.
    Defs = ReadDefs(s);
    FindItems();
}

TStatusLine::~TStatusLine() {
    DeleteDefs(Defs);
}

// Each count goes ahead of its entries because ReadDefs loops on it; the field order here must
// match the order read there.
void TStatusLine::Store(TStream& s) const {
    TView::Store(s);
    std::uint16_t defCount = 0;
    for (TStatusDef* d = Defs; d != nullptr; d = d->Next)
        ++defCount;
    s.WriteWord(defCount);
    for (TStatusDef* d = Defs; d != nullptr; d = d->Next) {
        s.WriteWord(d->Min);
        s.WriteWord(d->Max);
        std::uint16_t itemCount = 0;
        for (TStatusItem* t = d->Items; t != nullptr; t = t->Next)
            ++itemCount;
        s.WriteWord(itemCount);
        for (TStatusItem* t = d->Items; t != nullptr; t = t->Next) {
            s.WriteStr(t->Text);
            s.WriteWord(t->KeyCode);
            s.WriteWord(t->Command);
        }
    }
}

// Both ends of a range are included and the first match wins. With ranges 0 to 99 and then 0 to
// 65535, context 50 takes the first definition and 200 falls through to the second. Without a
// match there are no items.
void TStatusLine::FindItems() {
    TStatusDef* p = Defs;
    while (p != nullptr && (HelpCtx < p->Min || HelpCtx > p->Max))
        p = p->Next;
    Items = p != nullptr ? p->Items : nullptr;
}

void TStatusLine::Draw() {
    DrawSelect(nullptr);
}

void TStatusLine::DrawSelect(TStatusItem* selected) {
    // Each colour is a pair of palette entries: the low byte for plain text, the high byte for the
    // hot key. The disabled pairs repeat one entry, so a disabled item shows no highlighted hot
    // key.
    std::uint16_t cNormal = GetColor(0x0301);
    std::uint16_t cSelect = GetColor(0x0604);
    std::uint16_t cNormDisabled = GetColor(0x0202);
    std::uint16_t cSelDisabled = GetColor(0x0505);
    auto normal = static_cast<std::uint8_t>(cNormal);
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.X);
    int i = 0;
    for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
        // An item without text takes no columns but still answers to its key in HandleEvent.
        if (t->Text.empty()) continue;
        int l = CStrLen(t->Text);
        // The last character of the text lands in column i + l, so the item is drawn only when
        // that column is on the line.
        if (i + l < Size.X) {
            std::uint16_t color;
            if (CommandEnabled(t->Command))
                color = t == selected ? cSelect : cNormal;
            else
                color = t == selected ? cSelDisabled : cNormDisabled;
            b.MoveChar(i, ' ', static_cast<std::uint8_t>(color), 1);
            b.MoveCStr(i + 1, t->Text, color);
            b.MoveChar(i + l + 1, ' ', static_cast<std::uint8_t>(color), 1);
        }
        // The column advances even past an item that did not fit, so nothing after it is drawn.
        // The width must match the one in ItemMouseIsIn.
        i += l + 2;
    }
    // The separator needs its two columns and at least one more for the hint. On a line of 80
    // columns with items ending before column 60, the separator takes 60 and 61 and the hint gets
    // 18 columns.
    if (i + static_cast<int>(HintSeparator.size()) < Size.X) {
        std::string hint = Hint(HelpCtx);
        if (!hint.empty()) {
            b.MoveStr(i, HintSeparator, normal);
            i += static_cast<int>(HintSeparator.size());
            b.MoveStr(i, hint, normal, Size.X - i);
        }
    }
    WriteLine(0, 0, Size.X, 1, b);
}

TPalette& TStatusLine::GetPalette() const {
    // The size leaves out the terminating zero of the literal, which is not a palette entry.
    static TPalette palette(StatusLinePalette, sizeof(StatusLinePalette) - 1);
    return palette;
}

// Takes view coordinates. Each item owns its text and the space on either side: drawn lengths of 4
// and 6 give columns 0 to 5 and 6 to 13.
TStatusItem* TStatusLine::ItemMouseIsIn(TPoint mouse) {
    if (mouse.Y != 0) return nullptr;
    int i = 0;
    for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
        if (t->Text.empty()) continue;
        int k = i + CStrLen(t->Text) + 2;
        if (mouse.X >= i && mouse.X < k) return t;
        i = k;
    }
    return nullptr;
}

void TStatusLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown: {
        TStatusItem* t = nullptr;
        // Follows the mouse until the button is released, redrawing only when the item under it
        // changes. Moving off the items sets t to null, so a release there sends nothing.
        do {
            TStatusItem* under = ItemMouseIsIn(MakeLocal(event.Mouse.Where));
            if (under != t) DrawSelect(t = under);
        } while (MouseEvent(event, evMouseMove));
        // A disabled item can be highlighted while the button is down, but it sends no command.
        if (t != nullptr && CommandEnabled(t->Command)) {
            event.What = evCommand;
            event.Message.Command = t->Command;
            event.Message.InfoPtr = nullptr;
            PutEvent(event);
        }
        // The click ends here, and only after PutEvent has been given the same event refilled as a
        // command.
        ClearEvent(event);
        DrawView();
        break;
    }
    case evKeyDown:
        for (TStatusItem* t = Items; t != nullptr; t = t->Next) {
            // Key code 0 marks an item without a key; the test keeps it from matching an event
            // whose key code is 0.
            if (t->KeyCode != 0 && event.KeyDown.KeyCode == t->KeyCode &&
                CommandEnabled(t->Command)) {
                // The key becomes the command in place and goes on through the group.
                event.What = evCommand;
                event.Message.Command = t->Command;
                event.Message.InfoPtr = nullptr;
                return;
            }
        }
        break;
    case evBroadcast:
        // The broadcast is not cleared, so other views can react to it too.
        if (event.Message.Command == cmCommandSetChanged) DrawView();
        break;
    default: break;
    }
}

// With an empty hint DrawSelect leaves out the separator as well.
std::string TStatusLine::Hint(std::uint16_t) {
    return {};
}

void TStatusLine::Update() {
    TView* p = TopView();
    // Without a top view the line falls back to hcNoContext. HelpCtx must be set before FindItems,
    // which reads it, and an unchanged context costs no redraw.
    std::uint16_t h = p != nullptr ? p->GetHelpCtx() : hcNoContext;
    if (HelpCtx != h) {
        HelpCtx = h;
        FindItems();
        DrawView();
    }
}
