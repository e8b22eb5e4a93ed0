#include "tv/TFileInputLine.h"

#include "tv/TFileDialog.h"
#include "tv/TFileList.h"

#include "dos/Dos.h"

TFileInputLine::TFileInputLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
    EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
    TInputLine::HandleEvent(event);
    // While the user edits the line, the list's focus does not overwrite it.
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
        !GetState(sfSelected) && event.Message.InfoPtr != nullptr) {
        const auto* rec = static_cast<const TSearchRec*>(event.Message.InfoPtr);
        if (rec->Name.empty()) return;
        if ((rec->Attr & dos::faDirectory) != 0)
            Data = rec->Name + "\\" + WildCard;
        else
            Data = rec->Name;
        if (static_cast<int>(Data.size()) > MaxLen) Data.resize(static_cast<std::size_t>(MaxLen));
        DrawView();
    }
}
