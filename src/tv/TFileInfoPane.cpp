#include "tv/TFileInfoPane.h"

#include "tv/TDrawBuffer.h"
#include "tv/TFileDialog.h"

#include "dos/Dos.h"

#include <algorithm>
#include <cstdio>

namespace {

const std::string_view InfoPanePalette = "\x1E";

const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) {
    EventMask |= evBroadcast;
}

TPalette& TFileInfoPane::GetPalette() const {
    static TPalette palette(InfoPanePalette);
    return palette;
}

void TFileInfoPane::Draw() {
    const std::uint8_t color = static_cast<std::uint8_t>(GetColor(1));
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    b.MoveStr(1, Path, color, Size.X - 1);
    WriteLine(0, 0, Size.X, 1, b);

    b.MoveChar(0, ' ', color, Size.X);
    if (!File.Name.empty()) {
        b.MoveStr(1, File.Name, color, Size.X - 1);
        char info[64];
        const dos::DateTime t = dos::UnpackTime(File.Time);
        const int month = t.Month >= 1 && t.Month <= 12 ? t.Month - 1 : 0;
        if ((File.Attr & dos::faDirectory) != 0)
            std::snprintf(info, sizeof info, "%-10s %s %2u, %4u  %2u:%02u", "Directory",
                          MonthNames[month], t.Day, t.Year, t.Hour, t.Min);
        else
            std::snprintf(info, sizeof info, "%10ld %s %2u, %4u  %2u:%02u",
                          static_cast<long>(File.Size), MonthNames[month], t.Day, t.Year, t.Hour,
                          t.Min);
        const std::string s = info;
        const int x = std::max(14, Size.X - 1 - static_cast<int>(s.size()));
        b.MoveStr(x, s, color, Size.X - x);
    }
    WriteLine(0, 1, Size.X, 1, b);
    for (int y = 2; y < Size.Y; ++y) {
        b.MoveChar(0, ' ', color, Size.X);
        WriteLine(0, y, Size.X, 1, b);
    }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
        event.Message.InfoPtr != nullptr) {
        File = *static_cast<const TSearchRec*>(event.Message.InfoPtr);
        DrawView();
    }
}
