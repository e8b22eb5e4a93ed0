/*
 * Pairs the stream ids of the menu bar, menu box and status line with their build functions.
 */
#include "tv/RegisterMenus.h"

#include "tv/TMenuBar.h"
#include "tv/TMenuBox.h"
#include "tv/TStatusLine.h"

void RegisterMenus() {
    RegisterType({TMenuBar::StreamTypeId, &TMenuBar::Build});
    RegisterType({TMenuBox::StreamTypeId, &TMenuBox::Build});
    RegisterType({TStatusLine::StreamTypeId, &TStatusLine::Build});
}
