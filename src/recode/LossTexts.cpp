/*
 * Builds the loss messages around a count, switching noun and verb together: exactly 1 gives "1
 * character has", every other number the plural, so 0 would read "0 characters have".
 */
#include "recode/LossTexts.h"

#include "recode/CodeTables.h"

std::string LostCharactersText(std::uint64_t lost, std::uint8_t targetCode) {
    return std::to_string(lost) + (lost == 1 ? " character has" : " characters have") +
           " no counterpart in " + CodeName(targetCode);
}

std::string LossQuestionText(std::uint64_t lost, std::string_view path, std::uint8_t targetCode) {
    return std::to_string(lost) + (lost == 1 ? " character of " : " characters of ") +
           std::string(path) + (lost == 1 ? " has" : " have") + " no counterpart in " +
           CodeName(targetCode) + ". Recode anyway?";
}
