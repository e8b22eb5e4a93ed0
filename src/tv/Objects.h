/*
 * Provides the geometry the views calculate with and a common base class for framework objects.
 * Points and rectangles are plain values that can be copied and used in constant expressions,
 * while objects cannot be copied and are destroyed through a virtual destructor. Rectangle
 * operations change the rectangle in place and do not reorder its corners, so Empty is the test
 * for a usable result.
 */
#pragma once
/// Points, rectangles and the root object of the framework.

#include <algorithm>
#include <cstdint>

struct TPoint {
    int X = 0, Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int ax, int ay) : X(ax), Y(ay) {}
    constexpr TPoint& operator+=(TPoint p) { X += p.X; Y += p.Y; return *this; }
    constexpr TPoint& operator-=(TPoint p) { X -= p.X; Y -= p.Y; return *this; }
    friend constexpr TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
    friend constexpr bool operator==(TPoint a, TPoint b) = default;
};

/// A rectangle: A is the top-left corner, B the bottom-right one, exclusive.
struct TRect {
    // Since B is exclusive, the width is B.X - A.X: columns 2 to 5 are A.X = 2, B.X = 6.
    TPoint A, B;
    constexpr TRect() = default;
    constexpr TRect(int ax, int ay, int bx, int by) : A(ax, ay), B(bx, by) {}
    constexpr TRect(TPoint p1, TPoint p2) : A(p1), B(p2) {}
    constexpr void Move(int dx, int dy) { A.X += dx; A.Y += dy; B.X += dx; B.Y += dy; }
    // Each side moves, so the size changes by twice the amount; Grow(-1, -1) turns 10 x 5 into 8 x
    // 3.
    constexpr void Grow(int dx, int dy) { A.X -= dx; A.Y -= dy; B.X += dx; B.Y += dy; }
    // Rectangles that do not meet leave A beyond B: columns 0-2 with 5-8 give A.X = 5, B.X = 2,
    // which Empty reports.
    constexpr void Intersect(const TRect& r) {
        A.X = std::max(A.X, r.A.X); A.Y = std::max(A.Y, r.A.Y);
        B.X = std::min(B.X, r.B.X); B.Y = std::min(B.Y, r.B.Y);
    }
    // Takes the corners as they are: an empty rectangle at 0,0 still stretches the result to the
    // origin.
    constexpr void Union(const TRect& r) {
        A.X = std::min(A.X, r.A.X); A.Y = std::min(A.Y, r.A.Y);
        B.X = std::max(B.X, r.B.X); B.Y = std::max(B.Y, r.B.Y);
    }
    [[nodiscard]] constexpr bool Contains(TPoint p) const {
        return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y;
    }
    [[nodiscard]] constexpr bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

/// The root of every framework object. Init is the constructor and Done the destructor.
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};
