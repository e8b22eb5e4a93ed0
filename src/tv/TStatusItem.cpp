/*
 * Builds status items linked to the one given as next, so nested NewStatusKey calls form a chain,
 * last item innermost.
 */
#include "tv/TStatusItem.h"

TStatusItem::TStatusItem(const std::string& text, std::uint16_t keyCode, std::uint16_t command,
                         TStatusItem* next)
    : Next(next), Text(text), KeyCode(keyCode), Command(command) {}

TStatusItem* NewStatusKey(const std::string& text, std::uint16_t keyCode, std::uint16_t command,
                          TStatusItem* next) {
    return new TStatusItem(text, keyCode, command, next);
}
