/*
 * Draws check boxes and flips an item's bit in Value; items outside 0 to 31 read as unchecked and
 * ignore presses.
 */
#include "tv/TCheckBoxes.h"

void TCheckBoxes::Draw() {
    DrawBox(" [ ] ", 'X');
}

bool TCheckBoxes::Mark(int item) {
    return item >= 0 && item < 32 && (Value & (1U << item)) != 0;
}

void TCheckBoxes::Press(int item) {
    if (item >= 0 && item < 32) Value ^= 1U << item;
}
