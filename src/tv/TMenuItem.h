#pragma once
/// One entry of a menu: a command item, a submenu or a separator line.

#include "tv/ViewConstants.h"

#include <cstdint>
#include <string>

class TMenu;

/// An item with an empty Name is a separator line; an item with a SubMenu opens it instead of
/// sending a command. The menu that holds the item owns it and its submenu.
class TMenuItem {
public:
    /// A command item. It starts disabled when its command is disabled.
    TMenuItem(const std::string& name, std::uint16_t command, std::uint16_t keyCode,
              std::uint16_t helpCtx = hcNoContext, const std::string& param = {},
              TMenuItem* next = nullptr);
    /// A submenu item; takes the submenu.
    TMenuItem(const std::string& name, std::uint16_t keyCode, TMenu* subMenu,
              std::uint16_t helpCtx = hcNoContext, TMenuItem* next = nullptr);
    /// Deletes the submenu, not the items that follow (the menu deletes its chain).
    virtual ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    [[nodiscard]] bool IsSeparator() const { return Name.empty(); }
    [[nodiscard]] bool IsSubMenu() const { return SubMenu != nullptr; }

    TMenuItem* Next = nullptr;
    std::string Name; ///< with ~ marks around the hot key
    std::uint16_t Command = 0;
    bool Disabled = false;
    std::uint16_t KeyCode = 0; ///< the shortcut key, 0 for none
    std::uint16_t HelpCtx = hcNoContext;
    std::string Param;        ///< the shortcut text shown at the right
    TMenu* SubMenu = nullptr; ///< owned
};

/// A command item in front of next.
TMenuItem* NewItem(const std::string& name, const std::string& param, std::uint16_t keyCode,
                   std::uint16_t command, std::uint16_t helpCtx, TMenuItem* next = nullptr);
/// A submenu item in front of next; takes the submenu.
TMenuItem* NewSubMenu(const std::string& name, std::uint16_t helpCtx, TMenu* subMenu,
                      TMenuItem* next = nullptr);
/// A separator line in front of next.
TMenuItem* NewLine(TMenuItem* next = nullptr);
