/*
 * Keeps windows together with a background view, lays them out as a cascade or a grid and rotates
 * them on cmNext and cmPrev. Cascade and Tile both walk the views twice, first to count the
 * Tileable ones and then to place them. Both passes must see the same views, since the position
 * counter runs from count - 1 down to 0.
 */
#include "tv/TDeskTop.h"

#include "tv/Commands.h"
#include "tv/TBackground.h"
#include "tv/TStream.h"

#include <cstdlib>

namespace {

bool Tileable(const TView* v) {
    return (v->Options & ofTileable) != 0 && (v->State & sfVisible) != 0;
}

// Integer square root by Newton steps, rounded down: for 10 the pair goes from 2 and 5 to 3 and 3.
// An n of 0 gives 0, which MostEqualDivisors cannot divide by, so Tile returns before that.
int ISqr(int i) {
    int res1 = 2;
    int res2 = i / res1;
    while (std::abs(res1 - res2) > 1) {
        res1 = (res1 + res2) / 2;
        res2 = i / res1;
    }
    return res1 < res2 ? res1 : res2;
}

// Columns and rows for n windows: the two divisors of n (or of the nearest count that has
// them) closest to its square root.
void MostEqualDivisors(int n, int& x, int& y, bool favorY) {
    int i = ISqr(n);
    if (n % i != 0 && n % (i + 1) == 0) ++i;
    // i becomes the larger side: 7 windows give 3, the other side is 7 / 3 = 2, and Tile places
    // the one left over.
    if (i < n / i) i = n / i;
    if (favorY) {
        x = n / i;
        y = i;
    } else {
        y = n / i;
        x = i;
    }
}

// Multiplying before dividing makes pos == num land exactly on hi: 0 to 80 in 3 parts gives 0, 26,
// 53 and 80.
int DividerLoc(int lo, int hi, int num, int pos) {
    return (hi - lo) * pos / num + lo;
}

} // namespace

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Background = InitBackground(GetExtent());
    if (Background != nullptr) Insert(Background);
}

TDeskTop::TDeskTop(TStream& s) : TGroup(s) {
    TView* background = nullptr;
    // Must follow the order in Store: group, background pointer, flag byte.
    GetSubViewPtr(s, background);
    Background = dynamic_cast<TBackground*>(background);
    TileColumnsFirst = s.ReadByte() != 0;
}

void TDeskTop::Store(TStream& s) const {
    TGroup::Store(s);
    PutSubViewPtr(s, Background);
    s.WriteByte(TileColumnsFirst ? 1 : 0);
}

TBackground* TDeskTop::InitBackground(TRect bounds) {
    return new TBackground(bounds, DefaultBkgrnd);
}

void TDeskTop::Cascade(const TRect& r) {
    int count = 0;
    TView* backmost = nullptr;
    ForEach([&](TView* v) {
        if (Tileable(v)) {
            ++count;
            backmost = v;
        }
    });
    if (count == 0) return;
    TPoint min, max;
    backmost->SizeLimits(min, max);
    if (min.X > r.B.X - r.A.X - count || min.Y > r.B.Y - r.A.Y - count) {
        TileError();
        return;
    }
    int n = count - 1;
    Lock();
    ForEach([&](TView* v) {
        if (!Tileable(v)) return;
        TRect nr = r;
        // Only the top left corner moves: of 3 windows the first visited starts 2 cells in, and
        // the last fills r.
        nr.A.X += n;
        nr.A.Y += n;
        v->Locate(nr);
        --n;
    });
    Unlock();
}

void TDeskTop::Tile(const TRect& r) {
    int count = 0;
    ForEach([&](TView* v) {
        if (Tileable(v)) ++count;
    });
    if (count == 0) return;
    int numCols = 1, numRows = 1;
    MostEqualDivisors(count, numCols, numRows, !TileColumnsFirst);
    if ((r.B.X - r.A.X) / numCols == 0 || (r.B.Y - r.A.Y) / numRows == 0) {
        TileError();
        return;
    }
    // The last columns take one window more when the count does not divide evenly.
    const int leftOver = count % numCols;
    int tileNum = count - 1;
    auto tileRect = [&](int pos) {
        // Positions below d belong to the columns with numRows windows. For 5 windows in 2 columns
        // and 2 rows d is 2: positions 0 and 1 fill the first column, 2 to 4 the second.
        const int d = (numCols - leftOver) * numRows;
        int x, y;
        if (pos < d) {
            x = pos / numRows;
            y = pos % numRows;
        } else {
            x = (pos - d) / (numRows + 1) + (numCols - leftOver);
            y = (pos - d) % (numRows + 1);
        }
        TRect nr;
        nr.A.X = DividerLoc(r.A.X, r.B.X, numCols, x);
        nr.B.X = DividerLoc(r.A.X, r.B.X, numCols, x + 1);
        const int rows = pos >= d ? numRows + 1 : numRows;
        nr.A.Y = DividerLoc(r.A.Y, r.B.Y, rows, y);
        nr.B.Y = DividerLoc(r.A.Y, r.B.Y, rows, y + 1);
        return nr;
    };
    Lock();
    ForEach([&](TView* v) {
        if (!Tileable(v)) return;
        TRect nr = tileRect(tileNum);
        v->Locate(nr);
        --tileNum;
    });
    Unlock();
}

void TDeskTop::TileError() {}

void TDeskTop::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmNext:
        if (Valid(cmReleasedFocus)) SelectNext(false);
        break;
    case cmPrev:
        if (Valid(cmReleasedFocus) && Current != nullptr) Current->PutInFrontOf(Background);
        break;
    default: return;
    }
    // Reached even when Valid refused, so both commands are consumed either way.
    ClearEvent(event);
}
