#include "tv/TMenu.h"

TMenu::TMenu(TMenuItem* items) : Items(items), Default(items) {}

TMenu::TMenu(TMenuItem* items, TMenuItem* defaultItem) : Items(items), Default(defaultItem) {}

TMenu::~TMenu() {
    // Iteratively, so that a long chain cannot exhaust the stack.
    while (Items != nullptr) {
        TMenuItem* next = Items->Next;
        delete Items;
        Items = next;
    }
}

TMenu* NewMenu(TMenuItem* items) {
    return new TMenu(items);
}
