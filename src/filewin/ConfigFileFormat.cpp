#include "filewin/ConfigFileFormat.h"

#include "filewin/ConfigFile.h"
#include "launch/TAssociationList.h"
#include "tv/TStream.h"

#include <cstring>

namespace {

constexpr std::size_t HeaderSize = sizeof ConfigHeader - 1;
static_assert(HeaderSize == 24);
constexpr std::uint16_t ScreenLinesOn = 0x0100;
/// The growth of a list created by the program.
constexpr int ListDelta = 5;

// The record form of a string (a length byte, then always N positions); a length above N
// cannot have been written by the program.
template <std::size_t N> bool LoadFixedChecked(TStream& s, TStr<N>& str) {
    const std::uint8_t n = s.ReadByte();
    char buf[N];
    s.Read(buf, N);
    if (n > N) return false;
    str = std::string_view(buf, n);
    return true;
}

bool LoadPrefs(TStream& s, TDisplayPrefs& p, std::uint16_t& screenLines) {
    if (!LoadFixedChecked(s, p.Mask)) return false;
    p.ShowHidden = s.ReadWord();
    p.SortKey = s.ReadWord();
    p.SortDirection = s.ReadWord();
    p.DisplayCase = s.ReadWord();
    p.DisplayFields = s.ReadWord(); // every bit pattern is a choice of the check boxes
    screenLines = s.ReadWord();
    // Each word is what a check box or a group of radio buttons gives: nothing else.
    return p.ShowHidden <= 1 && p.SortKey <= skDateTime && p.SortDirection <= sdDescending &&
           p.DisplayCase <= dcUpper && (screenLines == 0 || screenLines == ScreenLinesOn);
}

} // namespace

TConfigRecord::TConfigRecord() = default;
TConfigRecord::~TConfigRecord() = default;

bool ReadConfigRecord(TStream& s, TConfigRecord& rec) {
    char header[HeaderSize];
    s.Read(header, HeaderSize);
    if (s.Status != stOk || std::memcmp(header, ConfigHeader, HeaderSize) != 0) return false;
    if (!LoadPrefs(s, rec.Prefs, rec.ScreenLines) || !LoadFixedChecked(s, rec.Spare)) return false;
    rec.Palette = s.ReadStr();
    if (s.Status != stOk) return false;
    if (s.GetPos() < s.GetSize()) {
        rec.Associations = std::make_unique<TAssociationList>(s);
        if (s.Status != stOk) return false;
        // A stored list that cannot grow would drop every association added to it later.
        if (rec.Associations->Delta <= 0) rec.Associations->Delta = ListDelta;
        if (!LoadConfigBlocks(s, rec.Blocks)) return false;
    }
    return s.GetPos() == s.GetSize();
}
