/*
 * Keeps running totals in the inherited fields from one notification per changed entry, without
 * recounting the list, so a change announced twice would count twice.
 */
#include "filewin/TTagTotalsPane.h"

#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/TFileEntry.h"
#include "tv/FormatStr.h"

TTagTotalsPane::TTagTotalsPane(const TRect& bounds) : TTotalsPane(bounds) {}

std::string TTagTotalsPane::LineText() const {
    return FormatStr("%d bytes in %d tagged files", {AllBytes, AllCount});
}

void TTagTotalsPane::HandleEvent(TEvent& event) {
    // Goes past TTotalsPane::HandleEvent on purpose: its cmFileTotals case would overwrite the
    // tagged totals with those of all files.
    TView::HandleEvent(event);
    if (event.What != evBroadcast) return;
    switch (event.Message.Command) {
    case cmRescanFiles:
    case cmDirFocused:
        AllCount = 0;
        AllBytes = 0;
        DrawView();
        break;
    case cmTagChanged:
        if (const auto* entry = static_cast<const TFileEntry*>(event.Message.InfoPtr)) {
            // Tagged already holds the new state: a 500-byte entry just untagged gives -1, taking
            // 1 off the count and 500 off the bytes.
            const std::int32_t d = entry->Tagged ? 1 : -1;
            AllCount += d;
            // Added as unsigned, so that a sum beyond 2147483647 wraps instead of being undefined
            // signed overflow.
            AllBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(AllBytes) +
                                                 static_cast<std::uint32_t>(d * entry->Size));
            DrawView();
            ClearEvent(event);
        }
        break;
    default: break;
    }
}
