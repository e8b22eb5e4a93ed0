/*
 * Keeps the attribute filter as a stored result of ShowHidden, so a change to that preference
 * takes effect only once SetExcludeAttr has run.
 */
#include "filewin/protocol/DisplayPrefs.h"

#include "dos/Dos.h"

TDisplayPrefs DisplayPrefs;
std::uint16_t ExcludeAttr = dos::faDirectory | dos::faVolumeID | dos::faSysFile | dos::faHidden;
std::uint16_t ScreenLinesFlag = 0;

bool LongNamesShown() {
    return (DisplayPrefs.DisplayFields & dfLongNames) != 0;
}

std::string ShownPath(std::string_view dosPath) {
    return LongNamesShown() ? dos::LongPath(dosPath) : std::string(dosPath);
}

void SetExcludeAttr() {
    // Starts afresh from the two fixed bits, so that hidden and system drop out when ShowHidden is
    // nonzero.
    ExcludeAttr = dos::faDirectory | dos::faVolumeID;
    if (DisplayPrefs.ShowHidden == 0) ExcludeAttr |= dos::faSysFile | dos::faHidden;
}

void ResetDisplayPrefs() {
    DisplayPrefs = TDisplayPrefs{};
    SetExcludeAttr();
}
