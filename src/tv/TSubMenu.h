#pragma once
/// A menu item that opens a submenu.

#include "tv/TMenu.h"
#include "tv/TMenuItem.h"

class TSubMenu : public TMenuItem {
public:
    /// Takes the submenu.
    TSubMenu(const std::string& name, std::uint16_t helpCtx, TMenu* subMenu,
             TMenuItem* next = nullptr);
};
