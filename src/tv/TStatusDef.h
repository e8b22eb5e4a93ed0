#pragma once
/// The status items shown while the help context lies in a range.

#include "tv/TStatusItem.h"

#include <cstdint>

class TStatusDef {
public:
    /// Takes the items.
    TStatusDef(std::uint16_t min, std::uint16_t max, TStatusItem* items = nullptr,
               TStatusDef* next = nullptr);
    /// Deletes its items, not the definitions that follow (the status line deletes the chain).
    ~TStatusDef();
    TStatusDef(const TStatusDef&) = delete;
    TStatusDef& operator=(const TStatusDef&) = delete;

    TStatusDef* Next = nullptr;
    std::uint16_t Min = 0, Max = 0; ///< inclusive
    TStatusItem* Items = nullptr;
};

/// A definition for help contexts min to max in front of next; takes the items.
TStatusDef* NewStatusDef(std::uint16_t min, std::uint16_t max, TStatusItem* items,
                         TStatusDef* next = nullptr);
