#pragma once
/// The engine shared by the menu bar and the menu boxes: the modal tracking loop with keys and
/// mouse, hot keys, shortcut keys and the help context of the highlighted item.

#include "tv/TMenu.h"
#include "tv/TView.h"

class TStream;

class TMenuView : public TView {
public:
    /// Does not take the menu; a menu bar does (see OwnsMenu).
    TMenuView(const TRect& bounds, TMenu* menu = nullptr, TMenuView* parentMenu = nullptr);
    /// Loads the view fields and the whole menu tree, which it then owns.
    explicit TMenuView(TStream& s);
    ~TMenuView() override;

    /// Tracks the menu until the user chooses an enabled command (returned) or leaves (0).
    std::uint16_t Execute() override;
    /// The enabled item of this menu whose hot key is ch (either case), or null.
    TMenuItem* FindItem(char ch);
    /// The rectangle of an item in this view's coordinates.
    virtual TRect GetItemRect(TMenuItem* item);
    /// The help context of the highlighted item of the innermost open menu.
    std::uint16_t GetHelpCtx() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    /// The first item in menu order, submenus included, bound to keyCode whose command is
    /// enabled, or null.
    TMenuItem* HotKey(std::uint16_t keyCode);
    /// Makes the box for a submenu; the bar and the boxes make TMenuBox.
    virtual TMenuView* NewSubView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);
    /// Brings every item's Disabled flag in line with the command set; true when one changed.
    static bool UpdateMenu(TMenu* menu);

    void Store(TStream& s) const override;
    /// A menu tree as a stream holds it: each item with text, shortcut text, command, disabled
    /// flag, key code, help context and submenu.
    static void WriteMenu(TStream& s, const TMenu* menu);
    /// Null when the stream holds no menu or is damaged; never reads past an error.
    static TMenu* ReadMenu(TStream& s);

    TMenuView* ParentMenu = nullptr;
    TMenu* Menu = nullptr;
    TMenuItem* Current = nullptr; ///< the highlighted item while the menu runs
    bool OwnsMenu = false;

protected:
    [[nodiscard]] TMenuView* TopMenu();
    [[nodiscard]] bool MouseInOwner(const TEvent& event);
    [[nodiscard]] bool MouseInMenus(const TEvent& event);
    void TrackMouse(const TEvent& event, bool& mouseActive);
    void TrackKey(bool findNext);
    /// Runs this view modally from a view-level event and turns its result into a command.
    void DoSelect(TEvent& event);
};
