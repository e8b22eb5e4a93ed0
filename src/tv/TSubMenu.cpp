/*
 * Hands its arguments to TMenuItem with a 0 after the name and adds nothing of its own.
 */
#include "tv/TSubMenu.h"

TSubMenu::TSubMenu(const std::string& name, std::uint16_t helpCtx, TMenu* subMenu, TMenuItem* next)
    : TMenuItem(name, 0, subMenu, helpCtx, next) {}
