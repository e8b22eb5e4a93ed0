/*
 * Builds a definition that owns its items; the destructor saves each item's successor before
 * deleting it and leaves Next alone.
 */
#include "tv/TStatusDef.h"

TStatusDef::TStatusDef(std::uint16_t min, std::uint16_t max, TStatusItem* items, TStatusDef* next)
    : Next(next), Min(min), Max(max), Items(items) {}

TStatusDef::~TStatusDef() {
    while (Items != nullptr) {
        TStatusItem* next = Items->Next;
        delete Items;
        Items = next;
    }
}

TStatusDef* NewStatusDef(std::uint16_t min, std::uint16_t max, TStatusItem* items,
                         TStatusDef* next) {
    return new TStatusDef(min, max, items, next);
}
