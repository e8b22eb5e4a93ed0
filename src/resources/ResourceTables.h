#pragma once
/// The contents of the resource file as data: the main menu, the status line and the Strings.
/// The resource builder turns them into framework objects; tests check the loaded objects
/// against the same tables.

#include <cstdint>
#include <span>

struct MenuItemDef {
    const char* Text; ///< null for a separator line
    std::uint16_t Command;
    std::uint16_t KeyCode;
    std::uint16_t HelpCtx;
    const char* ShortcutText; ///< null when none
    bool Disabled;
};

struct SubMenuDef {
    const char* Text;
    std::uint16_t HelpCtx;
    std::span<const MenuItemDef> Items;
};

struct StatusKeyDef {
    const char* Text; ///< null for a key-only item
    std::uint16_t KeyCode;
    std::uint16_t Command;
};

struct StatusDefDef {
    std::uint16_t Min, Max;
    std::span<const StatusKeyDef> Keys;
};

struct StringDef {
    std::uint16_t Key;
    const char* Text;
};

std::span<const SubMenuDef> MainMenuDefs();
std::span<const StatusDefDef> StatusLineDefs();
std::span<const StringDef> StringDefs();
