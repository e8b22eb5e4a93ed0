#pragma once
/// One item of a status line: a text (empty for a key-only item), its key and command.

#include <cstdint>
#include <string>

class TStatusItem {
public:
    TStatusItem(const std::string& text, std::uint16_t keyCode, std::uint16_t command,
                TStatusItem* next = nullptr);
    TStatusItem(const TStatusItem&) = delete;
    TStatusItem& operator=(const TStatusItem&) = delete;

    TStatusItem* Next = nullptr;
    std::string Text; ///< with ~ marks; empty: the item only binds its key
    std::uint16_t KeyCode = 0;
    std::uint16_t Command = 0;
};

/// A status item in front of next.
TStatusItem* NewStatusKey(const std::string& text, std::uint16_t keyCode, std::uint16_t command,
                          TStatusItem* next = nullptr);
