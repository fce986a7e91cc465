// Rectangles of the platform: Left, Top, Right, Bottom as signed 32-bit numbers, right and
// bottom exclusive. A rectangle is empty when its right is not greater than its left or its
// bottom not greater than its top.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tav {

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    // Saturated: a rectangle from -2^31 to 2^31 - 1 is 2^31 - 1 wide.
    std::int32_t Width() const { return Span(Left, Right); }
    std::int32_t Height() const { return Span(Top, Bottom); }

    friend bool operator==(const TRect&, const TRect&) = default;

private:
    static std::int32_t Span(std::int32_t From, std::int32_t To) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{To} - From, INT32_MIN, INT32_MAX));
    }
};

inline TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
    return TRect{Left, Top, Right, Bottom};
}

bool IsRectEmpty(const TRect& R);

// Dest := the common part of A and B; an empty result is stored as (0, 0, 0, 0) and gives
// false.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);

// Dest := the smallest rectangle containing A and B. An empty rectangle adds nothing; when both
// are empty, Dest is (0, 0, 0, 0) and the result false.
bool UnionRect(TRect& Dest, const TRect& A, const TRect& B);

} // namespace tav
