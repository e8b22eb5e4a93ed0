/*
 * Runs menus as nested modal loops. HandleEvent passes an opening event to DoSelect, which has the
 * owner run Execute; Execute tracks the highlight in Current and opens a submenu by running a
 * further view whose ParentMenu is this one. A chosen command travels back as the result of each
 * Execute, while an event that a nested menu leaves unused is put back for its parent to read. The
 * rest finds shortcuts, keeps the Disabled flags level with the command set, and stores and reads
 * the menu tree.
 */
#include "tv/TMenuView.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TGroup.h"
#include "tv/TMenuBox.h"
#include "tv/TStream.h"

#include "dos/Cp866.h"

namespace {

// What the current event asks of the loop in Execute: carry on, choose the highlighted item, or
// leave this menu.
enum class MenuAction { Nothing, Select, Return };

// Normal text, disabled text, hot key, selected, selected disabled, selected hot key.
const char MenuViewPalette[] = "\x02\x03\x04\x05\x06\x07";

// Deeper nesting than this in a stream is taken for damage rather than read.
constexpr int MaxMenuDepth = 32;

// These values are written to the stream, so changing one makes stored menus unreadable.
enum class ItemKind : std::uint8_t { End = 0, Command = 1, SubMenu = 2, Line = 3 };

TMenuItem* FindHotKey(TMenuItem* p, std::uint16_t keyCode, int depth) {
    for (; p != nullptr; p = p->Next) {
        if (p->IsSeparator()) continue;
        if (p->IsSubMenu()) {
            // Submenus are searched in place, depth first, so the first match in menu order wins.
            // The limit ends the descent even if a menu contains itself.
            if (depth < MaxMenuDepth) {
                if (TMenuItem* t = FindHotKey(p->SubMenu->Items, keyCode, depth + 1)) return t;
            }
        } else if (p->KeyCode != kbNoKey && p->KeyCode == keyCode &&
                   TView::CommandEnabled(p->Command)) {
            // The command set decides, not the Disabled flag, which may not have caught up
            // with it yet: a key bound twice goes to the first item whose command is enabled.
            return p;
        }
    }
    return nullptr;
}

void WriteItems(TStream& s, const TMenu* menu, int depth);

TMenu* ReadItems(TStream& s, int depth);

} // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TView(bounds), ParentMenu(parentMenu), Menu(menu) {
    // Needed to hear cmCommandSetChanged.
    EventMask |= evBroadcast;
}

TMenuView::TMenuView(TStream& s) : TView(s) {
    Menu = ReadMenu(s);
    // No one else holds a menu built from the stream, so the view deletes it.
    OwnsMenu = true;
}

TMenuView::~TMenuView() {
    if (OwnsMenu) delete Menu;
}

TMenuView* TMenuView::TopMenu() {
    TMenuView* p = this;
    while (p->ParentMenu != nullptr)
        p = p->ParentMenu;
    return p;
}

// True when this box hangs under a one-line bar and the mouse is on the title that opened it.
bool TMenuView::MouseInOwner(const TEvent& event) {
    if (ParentMenu == nullptr || ParentMenu->Size.Y != 1 || ParentMenu->Current == nullptr)
        return false;
    TPoint mouse = ParentMenu->MakeLocal(event.Mouse.Where);
    return ParentMenu->GetItemRect(ParentMenu->Current).Contains(mouse);
}

bool TMenuView::MouseInMenus(const TEvent& event) {
    // Starts at the parent: this menu itself does not count.
    TMenuView* p = ParentMenu;
    while (p != nullptr && !p->MouseInView(event.Mouse.Where))
        p = p->ParentMenu;
    return p != nullptr;
}

// Leaves Current null when no item is under the mouse. mouseActive is only ever set here, not
// cleared, so it records that the mouse has been on an item at some time. Menu must not be null.
void TMenuView::TrackMouse(const TEvent& event, bool& mouseActive) {
    TPoint mouse = MakeLocal(event.Mouse.Where);
    for (Current = Menu->Items; Current != nullptr; Current = Current->Next) {
        if (GetItemRect(Current).Contains(mouse)) {
            mouseActive = true;
            return;
        }
    }
}

void TMenuView::TrackKey(bool findNext) {
    if (Current == nullptr) return;
    int count = 0;
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next)
        ++count;
    // Bounded, so that a menu of nothing but separators cannot spin.
    for (int step = 0; step < count; ++step) {
        if (findNext) {
            Current = Current->Next != nullptr ? Current->Next : Menu->Items;
        } else {
            // The chain has no backward links, so the previous item is found by walking from the
            // start; from the first item the walk goes to the last.
            TMenuItem* p = Menu->Items;
            if (p == Current) {
                while (p->Next != nullptr)
                    p = p->Next;
            } else {
                while (p->Next != Current)
                    p = p->Next;
            }
            Current = p;
        }
        if (!Current->IsSeparator()) return;
    }
}

// Returns the chosen command, or 0 when the menu closes without one. Each pass reads one event,
// turns it into an action and a new Current, redraws if the highlight moved, and then opens or
// chooses the item. autoSelect means that submenus open as soon as they are highlighted, which is
// how a bar behaves once one of its titles has been opened.
std::uint16_t TMenuView::Execute() {
    if (Menu == nullptr) return 0;
    bool autoSelect = false;
    bool mouseActive = false;
    MenuAction action = MenuAction::Nothing;
    std::uint16_t result = 0;
    TMenuItem* itemShown = nullptr;
    TEvent e;

    // Comes before the first drawing, so that items show the present state of their commands.
    UpdateMenu(Menu);
    Current = Menu->Default;
    // The highlight must not rest on a separator, so it moves on to the next real item.
    if (Current != nullptr && Current->IsSeparator()) TrackKey(true);
    DrawView();
    do {
        action = MenuAction::Nothing;
        GetEvent(e);
        switch (e.What) {
        case evMouseDown:
            if (MouseInView(e.Mouse.Where) || MouseInOwner(e)) {
                TrackMouse(e, mouseActive);
                if (Size.Y == 1) autoSelect = true;
            } else {
                // A press outside closes this menu; a nested one hands the press back to its
                // parent below.
                action = MenuAction::Return;
            }
            break;
        case evMouseUp:
            TrackMouse(e, mouseActive);
            if (MouseInOwner(e)) {
                // The button was released on the title that opened this box: the box stays open on
                // its default item.
                Current = Menu->Default;
            } else if (Current != nullptr && !Current->IsSeparator()) {
                action = MenuAction::Select;
            } else if (mouseActive || Size.Y == 1) {
                // A click on the bar beside every title closes the menu rather than opening
                // the last one.
                action = MenuAction::Return;
            } else {
                // The mouse has not been on an item yet, so the release just restores the
                // highlight that TrackMouse cleared.
                Current = Menu->Default != nullptr ? Menu->Default : Menu->Items;
            }
            break;
        case evMouseMove:
            if (e.Mouse.Buttons != 0) {
                TrackMouse(e, mouseActive);
                // Dragged onto a menu further up the chain: leaving puts the move back, and that
                // menu tracks it.
                if (!(MouseInView(e.Mouse.Where) || MouseInOwner(e)) && MouseInMenus(e))
                    action = MenuAction::Return;
            }
            break;
        case evKeyDown: {
            std::uint16_t key = CtrlToArrow(e.KeyDown.KeyCode);
            switch (key) {
            case kbUp:
            case kbDown:
                // In a box these keys walk the items; on the bar, Down opens the highlighted
                // title.
                if (Size.Y != 1)
                    TrackKey(key == kbDown);
                else if (key == kbDown)
                    autoSelect = true;
                break;
            case kbLeft:
            case kbRight:
                // A box has no sideways neighbour, so it closes and puts the key back. The bar
                // then moves to the next title and, with autoSelect still set, opens that one's
                // box.
                if (ParentMenu == nullptr)
                    TrackKey(key == kbRight);
                else
                    action = MenuAction::Return;
                break;
            case kbHome:
            case kbEnd:
                if (Size.Y != 1) {
                    Current = Menu->Items;
                    // End steps back from the first item, which wraps round to the last and skips
                    // separators on the way.
                    if (key == kbEnd)
                        TrackKey(false);
                    else if (Current != nullptr && Current->IsSeparator())
                        TrackKey(true);
                }
                break;
            case kbEnter:
                if (Size.Y == 1) autoSelect = true;
                action = MenuAction::Select;
                break;
            case kbEsc:
                action = MenuAction::Return;
                // A box under the bar leaves the Esc to the bar, which closes the whole menu.
                if (ParentMenu == nullptr || ParentMenu->Size.Y != 1) ClearEvent(e);
                break;
            default: {
                TMenuView* target = this;
                char ch = GetAltChar(e.KeyDown.KeyCode);
                // A plain character is looked up in this menu, an Alt letter in the topmost one.
                if (ch == 0)
                    ch = static_cast<char>(e.KeyDown.CharCode());
                else
                    target = TopMenu();
                TMenuItem* p = target->FindItem(ch);
                if (p == nullptr) {
                    // No item has this letter, so the key may be a shortcut from anywhere in the
                    // tree; its command then ends the menu as if chosen.
                    p = TopMenu()->HotKey(e.KeyDown.KeyCode);
                    if (p != nullptr) {
                        result = p->Command;
                        action = MenuAction::Return;
                    }
                } else if (target == this) {
                    if (Size.Y == 1) autoSelect = true;
                    action = MenuAction::Select;
                    Current = p;
                } else if (ParentMenu != target || ParentMenu->Current != p) {
                    action = MenuAction::Return;
                }
                break;
            }
            }
            break;
        }
        case evCommand:
            if (e.Message.Command == cmMenu) {
                // Returns from the boxes to the bar, which must not open the highlighted title
                // again at once.
                autoSelect = false;
                if (ParentMenu != nullptr) action = MenuAction::Return;
            } else {
                action = MenuAction::Return;
            }
            break;
        case evBroadcast:
            if (e.Message.Command == cmCommandSetChanged && UpdateMenu(Menu)) DrawView();
            break;
        default: break;
        }

        if (itemShown != Current) {
            itemShown = Current;
            DrawView();
        }

        // autoSelect alone opens submenus; a command item is chosen only by an explicit Select.
        if ((action == MenuAction::Select || (action == MenuAction::Nothing && autoSelect)) &&
            Current != nullptr && !Current->IsSeparator()) {
            if (Current->IsSubMenu()) {
                // The box sees the mouse event that opened it, so a drag carries on inside it.
                if ((e.What & (evMouseDown | evMouseMove)) != 0) PutEvent(e);
                // The item's rectangle is local to this view and the box needs the owner's
                // coordinates. For a bar at (0, 0) and a title in cells 7 to 12, the box starts at
                // (6, 1): one row below and one cell to the left. The owner's size is the limit
                // BoxRect keeps to.
                TRect r = GetItemRect(Current);
                r.A.X += Origin.X;
                r.A.Y = r.B.Y + Origin.Y;
                r.B = Owner->Size;
                if (Size.Y == 1) --r.A.X;
                TMenuView* box = TopMenu()->NewSubView(r, Current->SubMenu, this);
                result = Owner->ExecView(box);
                // The box does not own the submenu, so its items outlive it.
                delete box;
            } else if (action == MenuAction::Select) {
                result = Current->Command;
            }
        }

        // An enabled command closes this menu and, as the result of ExecView, each parent in turn;
        // the event is cleared so that none of them sees it again. A disabled command or 0 is
        // dropped, and the loop goes on unless the action was already Return.
        if (result != 0 && CommandEnabled(result)) {
            action = MenuAction::Return;
            ClearEvent(e);
        } else {
            result = 0;
        }
    } while (action != MenuAction::Return);

    // A nested menu gives its last event back to the parent. The topmost menu passes on commands
    // alone, so the key or click that closed it is used up.
    if (e.What != evNothing && (ParentMenu != nullptr || e.What == evCommand)) PutEvent(e);
    if (Current != nullptr) {
        // The menu opens on this item next time. Current must end as null: GetHelpCtx and the
        // drawing take it as the open item.
        Menu->Default = Current;
        Current = nullptr;
        DrawView();
    }
    return result;
}

TMenuItem* TMenuView::FindItem(char ch) {
    ch = dos::UpperAscii(ch);
    // GetAltChar gives 0 for a key that is no Alt letter, and HandleEvent passes that straight in;
    // it must match nothing.
    if (ch == 0 || Menu == nullptr) return nullptr;
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
        if (!p->IsSeparator() && !p->Disabled && ::HotKey(p->Name) == ch) return p;
    }
    return nullptr;
}

TRect TMenuView::GetItemRect(TMenuItem*) {
    return TRect();
}

// Climbs from the innermost menu to the first highlighted item that has a help context, and falls
// back to the view's own.
std::uint16_t TMenuView::GetHelpCtx() {
    TMenuView* c = this;
    while (c != nullptr && (c->Current == nullptr || c->Current->HelpCtx == hcNoContext ||
                            c->Current->IsSeparator()))
        c = c->ParentMenu;
    return c != nullptr ? c->Current->HelpCtx : HelpCtx;
}

TPalette& TMenuView::GetPalette() const {
    // The size leaves out the string's closing zero.
    static TPalette palette(MenuViewPalette, sizeof(MenuViewPalette) - 1);
    return palette;
}

void TMenuView::DoSelect(TEvent& event) {
    // Put back first, so that the loop in Execute reads the very event that opened the menu and
    // acts on it.
    PutEvent(event);
    event.Message.Command = Owner->ExecView(this);
    // The command is queued as an event of its own, and the opening event is cleared afterwards.
    if (event.Message.Command != 0 && CommandEnabled(event.Message.Command)) {
        event.What = evCommand;
        event.Message.InfoPtr = nullptr;
        PutEvent(event);
    }
    ClearEvent(event);
}

void TMenuView::HandleEvent(TEvent& event) {
    if (Menu == nullptr || Owner == nullptr) return;
    switch (event.What) {
    case evMouseDown: DoSelect(event); break;
    case evKeyDown:
        // An Alt letter of this menu opens it. Otherwise a shortcut is turned into its command
        // without opening anything.
        if (FindItem(GetAltChar(event.KeyDown.KeyCode)) != nullptr) {
            DoSelect(event);
        } else if (TMenuItem* p = HotKey(event.KeyDown.KeyCode)) {
            event.What = evCommand;
            event.Message.Command = p->Command;
            event.Message.InfoPtr = nullptr;
            PutEvent(event);
            ClearEvent(event);
        }
        break;
    case evCommand:
        if (event.Message.Command == cmMenu) DoSelect(event);
        break;
    case evBroadcast:
        if (event.Message.Command == cmCommandSetChanged && UpdateMenu(Menu)) DrawView();
        break;
    default: break;
    }
}

TMenuItem* TMenuView::HotKey(std::uint16_t keyCode) {
    if (Menu == nullptr || keyCode == kbNoKey) return nullptr;
    // Starts at depth 0, the count that MaxMenuDepth limits.
    return FindHotKey(Menu->Items, keyCode, 0);
}

// Execute calls this on the topmost menu, so that one supplies the boxes for every level.
TMenuView* TMenuView::NewSubView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu) {
    return new TMenuBox(bounds, menu, parentMenu);
}

// Reports whether any flag changed, at any depth, so that callers redraw only then. It goes
// through the whole tree even after the first change, because each flag needs setting.
bool TMenuView::UpdateMenu(TMenu* menu) {
    if (menu == nullptr) return false;
    bool changed = false;
    for (TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
        if (p->IsSeparator()) continue;
        if (p->IsSubMenu()) {
            if (UpdateMenu(p->SubMenu)) changed = true;
        } else {
            bool enabled = CommandEnabled(p->Command);
            // Equal values mean the flag contradicts the command set, since one says disabled and
            // the other enabled.
            if (p->Disabled == enabled) {
                p->Disabled = !enabled;
                changed = true;
            }
        }
    }
    return changed;
}

void TMenuView::Store(TStream& s) const {
    TView::Store(s);
    WriteMenu(s, Menu);
}

namespace {

// Writes the index of the default item, then each item behind a kind byte, then End. ReadItems
// takes the fields in the same order, so the two must change together.
void WriteItems(TStream& s, const TMenu* menu, int depth) {
    int defaultIndex = -1;
    int index = 0;
    for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next, ++index) {
        if (p == menu->Default) defaultIndex = index;
    }
    // 0xFFFF stands for no default item.
    s.WriteWord(static_cast<std::uint16_t>(defaultIndex < 0 ? 0xFFFF : defaultIndex));
    for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
        if (p->IsSeparator()) {
            s.WriteByte(static_cast<std::uint8_t>(ItemKind::Line));
            continue;
        }
        // At the depth limit a submenu is written as a command item, because ReadItems would
        // refuse the whole menu for one level more.
        bool sub = p->IsSubMenu() && depth < MaxMenuDepth;
        s.WriteByte(static_cast<std::uint8_t>(sub ? ItemKind::SubMenu : ItemKind::Command));
        s.WriteStr(p->Name);
        s.WriteWord(p->Command);
        s.WriteByte(p->Disabled ? 1 : 0);
        s.WriteWord(p->KeyCode);
        s.WriteWord(p->HelpCtx);
        if (sub)
            WriteItems(s, p->SubMenu, depth + 1);
        else
            s.WriteStr(p->Param);
    }
    s.WriteByte(static_cast<std::uint8_t>(ItemKind::End));
}

TMenu* ReadItems(TStream& s, int depth) {
    std::uint16_t defaultIndex = s.ReadWord();
    auto* menu = new TMenu();
    // Points at the link to fill next, so items are appended in stream order and the first needs
    // no special case.
    TMenuItem** tail = &menu->Items;
    bool damaged = false;
    for (;;) {
        auto kind = static_cast<ItemKind>(s.ReadByte());
        // Checked before the kind is used: a failed read can give 0, which would pass for End and
        // make a cut-off menu look complete.
        if (s.Status != stOk) {
            damaged = true;
            break;
        }
        if (kind == ItemKind::End) break;
        TMenuItem* item = nullptr;
        if (kind == ItemKind::Line) {
            item = NewLine();
        } else if (kind == ItemKind::Command || kind == ItemKind::SubMenu) {
            std::string name = s.ReadStr();
            std::uint16_t command = s.ReadWord();
            bool disabled = s.ReadByte() != 0;
            std::uint16_t keyCode = s.ReadWord();
            std::uint16_t helpCtx = s.ReadWord();
            if (kind == ItemKind::SubMenu) {
                if (depth >= MaxMenuDepth) {
                    s.Error(stReadError, 0);
                    damaged = true;
                    break;
                }
                TMenu* sub = ReadItems(s, depth + 1);
                // Damage at any level gives up the whole tree, not just the branch.
                if (sub == nullptr) {
                    damaged = true;
                    break;
                }
                item = new TMenuItem(name, keyCode, sub, helpCtx);
            } else {
                item = new TMenuItem(name, command, keyCode, helpCtx, s.ReadStr());
            }
            // The submenu constructor takes no command, and the command constructor sets Disabled
            // from the present command set; the stored values replace both.
            item->Command = command;
            item->Disabled = disabled;
        } else {
            s.Error(stReadError, 0);
            damaged = true;
            break;
        }
        if (s.Status != stOk) {
            // The item is not in the chain yet, so deleting the menu would not reach it.
            delete item;
            damaged = true;
            break;
        }
        *tail = item;
        tail = &item->Next;
    }
    if (damaged) {
        // Frees the items read so far, with their submenus.
        delete menu;
        return nullptr;
    }
    menu->Default = nullptr;
    int index = 0;
    for (TMenuItem* p = menu->Items; p != nullptr; p = p->Next, ++index) {
        if (index == defaultIndex) menu->Default = p;
    }
    // An index that matches no item, 0xFFFF for one, falls back to the first.
    if (menu->Default == nullptr) menu->Default = menu->Items;
    return menu;
}

} // namespace

void TMenuView::WriteMenu(TStream& s, const TMenu* menu) {
    // One byte tells whether a menu follows, so a view without one can be stored too.
    s.WriteByte(menu != nullptr ? 1 : 0);
    if (menu != nullptr) WriteItems(s, menu, 0);
}

TMenu* TMenuView::ReadMenu(TStream& s) {
    std::uint8_t present = s.ReadByte();
    // Null means either no menu or a failed read; the stream's Status tells them apart.
    if (s.Status != stOk || present == 0) return nullptr;
    return ReadItems(s, 0);
}
