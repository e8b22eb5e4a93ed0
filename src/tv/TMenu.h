#pragma once
/// A chain of menu items and the one last chosen.

#include "tv/TMenuItem.h"

class TMenu {
public:
    /// Takes the chain; the default item is the first one.
    explicit TMenu(TMenuItem* items = nullptr);
    TMenu(TMenuItem* items, TMenuItem* defaultItem);
    /// Deletes every item of the chain and, through them, the submenus.
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    TMenuItem* Items = nullptr;
    TMenuItem* Default = nullptr; ///< the item highlighted when the menu opens
};

/// A menu over a chain of items.
TMenu* NewMenu(TMenuItem* items);
