#include "fileops/THexViewer.h"

#include "dos/Dos.h"
#include "fileops/HexRows.h"
#include "tv/MessageBox.h"
#include "tv/TDrawBuffer.h"

#include <algorithm>

namespace {

// Left free in the heap after the buffer, so the rest of the program can still work.
constexpr std::int64_t SafetyPool = 256;

} // namespace

THexViewer::THexViewer(const TRect& bounds, TScrollBar* aVScrollBar, const std::string& path)
    : TScroller(bounds, nullptr, aVScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    const std::string message = ReadFile(path);
    // At most one box: a later message has replaced an earlier one.
    if (!message.empty()) MessageBox(message, mfInformation | mfOKButton);
    LineCount = HexLineCount(BufSize);
    SetLimit(0, LineCount);
}

THexViewer::~THexViewer() {
    if (Buffer != nullptr && BufSize != 0) dos::BudgetFree(Buffer, BufSize);
}

std::string THexViewer::ReadFile(const std::string& path) {
    dos::File file;
    if (file.Open(path, dos::OpenMode::ReadOnly) != dos::deOk) return "Unable to open this file!";

    std::string message;
    std::int64_t size = 0;
    if (file.Size(size) != dos::deOk) {
        (void)file.Close();
        return "Unable to read this file!";
    }
    if (size > static_cast<std::int64_t>(HexMaxBytes)) {
        size = static_cast<std::int64_t>(HexMaxBytes);
        message = "File is larger than 64k.  Display will be truncated";
    }
    const std::int64_t room = dos::MaxAvail() - SafetyPool;
    if (room < size) {
        size = room;
        message = room > 0 ? "File too large for available memory.  Display will be truncated."
                           : "Not enough memory for safety pool!";
    }
    if (size > 0) {
        const auto wanted = static_cast<std::size_t>(size);
        Buffer = static_cast<std::uint8_t*>(dos::BudgetAlloc(wanted));
        if (Buffer == nullptr) {
            (void)file.Close();
            return "Not enough memory for safety pool!";
        }
        std::size_t total = 0;
        bool failed = false;
        while (total < wanted) {
            std::size_t got = 0;
            if (file.Read(Buffer + total, wanted - total, got) != dos::deOk) {
                failed = true;
                break;
            }
            if (got == 0) break;
            total += got;
        }
        if (failed || total == 0) {
            // A part of the file read before the error would pass for all of it.
            dos::BudgetFree(Buffer, wanted);
            Buffer = nullptr;
            if (failed) message = "Unable to read this file!";
        } else {
            // The file may have shrunk since its size was taken: keep the bytes actually read,
            // in a block of their own size so that the budget stays exact.
            if (total < wanted) {
                auto* exact = static_cast<std::uint8_t*>(dos::BudgetAlloc(total));
                if (exact != nullptr) std::copy(Buffer, Buffer + total, exact);
                dos::BudgetFree(Buffer, wanted);
                Buffer = exact;
                if (exact == nullptr) total = 0;
            }
            BufSize = static_cast<std::uint16_t>(total);
        }
    }
    (void)file.Close();
    return message;
}

void THexViewer::Draw() {
    const std::uint8_t color = MapColor(1);
    for (int r = 0; r < Size.Y; ++r) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', color, Size.X);
        b.MoveStr(0, HexRowText(Buffer, BufSize, Delta.Y + r), color, Size.X);
        WriteLine(0, r, Size.X, 1, b);
    }
}
