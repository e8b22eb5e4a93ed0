#include "fileops/TTextViewer.h"

#include "dos/Dos.h"
#include "fileops/TTextDecoder.h"
#include "fileops/TTextLines.h"
#include "fileops/TextLineSplitter.h"
#include "tv/MessageBox.h"
#include "tv/TDrawBuffer.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t ReadBlockSize = 4096;
// A device or a kernel file tells no size; an endless one (a zero device) must not hang the
// viewer, so at most this much of such a file is read.
constexpr std::int64_t MaxUnsizedRead = 1 << 20;

} // namespace

TTextViewer::TTextViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                         const std::string& fileName, TTextDecoder* decoder)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    LoadFile(fileName, decoder);
}

TTextViewer::~TTextViewer() = default;

void TTextViewer::LoadFile(const std::string& fileName, TTextDecoder* decoder) {
    Opened = true;
    Decoded = false;
    FileName = fileName.substr(0, MaxFileName);
    Lines = std::make_unique<TTextLines>();

    dos::File file;
    if (file.Open(fileName, dos::OpenMode::ReadOnly) != dos::deOk) {
        MessageBox("Cannot open file " + fileName + ".", mfError | mfOKButton);
        Opened = false;
        SetLimit(0, 0);
        return;
    }

    int longest = 0;
    // Reading stops quietly when memory runs low or the collection is full: the window shows
    // what was read so far.
    const TextLineSplitter::LineSink sink = [this, &longest](std::string_view line) {
        if (!Lines->AddLine(line)) return false;
        longest = std::max(longest, static_cast<int>(line.size()));
        return !dos::LowMemory() && Lines->GetCount() < MaxCollectionSize;
    };
    TextLineSplitter splitter;
    bool readFailed = false;
    std::int64_t size = 0;
    // The file as it is now: what another program appends meanwhile is not read.
    const std::int64_t limit = file.Size(size) == dos::deOk && size > 0 ? size : MaxUnsizedRead;
    std::array<char, ReadBlockSize> block{};
    // A decoder looks at the whole file first; when it applies the file is read again through
    // it.
    if (decoder != nullptr) {
        decoder->Reset();
        for (std::int64_t seen = 0; seen < limit;) {
            const auto wanted = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), limit - seen));
            std::size_t got = 0;
            if (file.Read(block.data(), wanted, got) != dos::deOk) {
                readFailed = true;
                break;
            }
            if (got == 0) break;
            seen += static_cast<std::int64_t>(got);
            if (!decoder->Examine(std::string_view(block.data(), got))) break;
        }
        Decoded = !readFailed && decoder->Applies();
        if (!readFailed && file.Seek(0) != dos::deOk) readFailed = true;
    }
    std::int64_t total = 0;
    while (!readFailed && !dos::LowMemory() && total < limit) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), limit - total));
        std::size_t got = 0;
        if (file.Read(block.data(), wanted, got) != dos::deOk) {
            readFailed = true;
            break;
        }
        if (got == 0) break;
        total += static_cast<std::int64_t>(got);
        const std::string_view bytes(block.data(), got);
        std::string decoded;
        if (Decoded) decoded = decoder->Decode(bytes);
        if (!splitter.Feed(Decoded ? std::string_view(decoded) : bytes, sink)) break;
    }
    if (!readFailed && Decoded && !splitter.Stopped()) splitter.Feed(decoder->Finish(), sink);
    if (!readFailed) splitter.Finish(sink);
    (void)file.Close();

    if (readFailed) {
        // Half a file read would pass for the whole of it: show nothing instead.
        Lines = std::make_unique<TTextLines>();
        longest = 0;
        MessageBox("Cannot read file " + fileName + ".", mfInformation | mfOKButton);
    }
    SetLimit(longest, Lines->GetCount());
}

void TTextViewer::Draw() {
    const std::uint8_t color = MapColor(1);
    for (int i = 0; i < Size.Y; ++i) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', color, Size.X);
        const std::string* line = Lines ? Lines->LineAt(Delta.Y + i) : nullptr;
        if (line != nullptr && Delta.X < static_cast<int>(line->size())) {
            b.MoveStr(0, *line, color, Size.X, Delta.X);
        }
        WriteLine(0, i, Size.X, 1, b);
    }
}

void TTextViewer::SetState(std::uint16_t aState, bool enable) {
    TScroller::SetState(aState, enable);
    if (enable && (aState & sfExposed) != 0) SetLimit(Limit.X, Limit.Y);
}

bool TTextViewer::Valid(std::uint16_t /*command*/) {
    return Opened;
}
