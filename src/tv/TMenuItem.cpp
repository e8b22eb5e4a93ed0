/*
 * Builds the entries of a menu as a linked chain. Each maker takes the entry that follows, so a
 * chain is written as nested calls with the last entry innermost.
 */
#include "tv/TMenuItem.h"

#include "tv/TMenu.h"
#include "tv/TView.h"

TMenuItem::TMenuItem(const std::string& name, std::uint16_t command, std::uint16_t keyCode,
                     std::uint16_t helpCtx, const std::string& param, TMenuItem* next)
    : Next(next), Name(name), Command(command), Disabled(!TView::CommandEnabled(command)),
      KeyCode(keyCode), HelpCtx(helpCtx), Param(param) {}

// Command stays 0 and the item starts enabled, whatever the command set says.
TMenuItem::TMenuItem(const std::string& name, std::uint16_t keyCode, TMenu* subMenu,
                     std::uint16_t helpCtx, TMenuItem* next)
    : Next(next), Name(name), KeyCode(keyCode), HelpCtx(helpCtx), SubMenu(subMenu) {}

TMenuItem::~TMenuItem() {
    // The submenu deletes its own items in turn, so the recursion is as deep as the nesting.
    delete SubMenu;
}

TMenuItem* NewItem(const std::string& name, const std::string& param, std::uint16_t keyCode,
                   std::uint16_t command, std::uint16_t helpCtx, TMenuItem* next) {
    return new TMenuItem(name, command, keyCode, helpCtx, param, next);
}

TMenuItem* NewSubMenu(const std::string& name, std::uint16_t helpCtx, TMenu* subMenu,
                      TMenuItem* next) {
    return new TMenuItem(name, 0, subMenu, helpCtx, next);
}

TMenuItem* NewLine(TMenuItem* next) {
    auto* line = new TMenuItem(std::string(), 0, 0, hcNoContext, std::string(), next);
    // The constructor set this from the state of command 0, which means nothing for a line.
    line->Disabled = false;
    return line;
}
