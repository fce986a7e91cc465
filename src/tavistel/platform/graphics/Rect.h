// The one rectangle of the platform, for the graphics layer and the seam alike: Left, Top,
// Right, Bottom as signed 32-bit numbers, right and bottom exclusive. A rectangle is empty when
// its right is not greater than its left or its bottom not greater than its top.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tav {

// A rectangle: Left, Top, Right and Bottom, right and bottom exclusive.
struct TRect {
    // The left edge.
    std::int32_t Left = 0;
    // The top edge.
    std::int32_t Top = 0;
    // The right edge, exclusive.
    std::int32_t Right = 0;
    // The bottom edge, exclusive.
    std::int32_t Bottom = 0;

    // Saturated: a rectangle from -2^31 to 2^31 - 1 (another program's window can claim one)
    // is 2^31 - 1 wide.
    std::int32_t Width() const { return Span(Left, Right); }
    // Bottom - Top, saturated.
    std::int32_t Height() const { return Span(Top, Bottom); }
    // Whether the rectangle holds no pixel.
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    // Whether the pixel (X, Y) lies inside.
    bool Contains(std::int32_t X, std::int32_t Y) const {
        return X >= Left && X < Right && Y >= Top && Y < Bottom;
    }
    // The common part; (0, 0, 0, 0) when there is none.
    TRect Intersect(const TRect& Other) const {
        const TRect r{std::max(Left, Other.Left), std::max(Top, Other.Top),
                      std::min(Right, Other.Right), std::min(Bottom, Other.Bottom)};
        return r.Empty() ? TRect{} : r;
    }
    // The smallest rectangle that holds both; an empty side does not count.
    TRect Union(const TRect& Other) const {
        if (Empty()) return Other;
        if (Other.Empty()) return *this;
        return {std::min(Left, Other.Left), std::min(Top, Other.Top), std::max(Right, Other.Right),
                std::max(Bottom, Other.Bottom)};
    }
    // The rectangle moved by Dx and Dy.
    TRect Offset(std::int32_t Dx, std::int32_t Dy) const {
        return {Left + Dx, Top + Dy, Right + Dx, Bottom + Dy};
    }

    friend bool operator==(const TRect&, const TRect&) = default;

private:
    static std::int32_t Span(std::int32_t From, std::int32_t To) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{To} - From, INT32_MIN, INT32_MAX));
    }
};

// The rectangle (Left, Top, Right, Bottom).
inline TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
    return TRect{Left, Top, Right, Bottom};
}

// The platform's procedural forms of the same, inline because drawing asks them for every copy.

// Whether R holds no pixel.
inline bool IsRectEmpty(const TRect& R) {
    return R.Empty();
}

// Dest := the common part of A and B; an empty result is stored as (0, 0, 0, 0) and gives
// false.
inline bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
    Dest = A.Intersect(B);
    return !Dest.Empty();
}

// Dest := the smallest rectangle containing A and B. An empty rectangle adds nothing; when both
// are empty, Dest is (0, 0, 0, 0) and the result false.
inline bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
    Dest = A.Union(B);
    if (Dest.Empty()) Dest = TRect{};
    return !Dest.Empty();
}

} // namespace tav
