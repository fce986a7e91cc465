#include "tavistel/toolkit/MaskOverlap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tav {

namespace {

constexpr std::uint64_t AllBits = ~std::uint64_t{0};

// One mask's part of the area: where it starts and how its rows lie.
struct TMaskArea {
    const TBitmap* Mask;
    int X;
    int Y;
};

// The words of A are taken as they lie, column by column of words, and B's bits are shifted
// to meet them. A's first and last words may reach beyond the area, and B's words read for
// them beyond its row: such indices are held to the row, since the bits they bring lie
// outside the area, which the masks of those words leave out.
bool Overlap(const TMaskArea& A, const TMaskArea& B, int Width, int Height) {
    const int first = A.X >> 6;
    const int last = (A.X + Width - 1) >> 6;
    const std::uint64_t firstMask = AllBits << (A.X & 63);
    const std::uint64_t lastMask = AllBits >> (63 - ((A.X + Width - 1) & 63));
    const int offset = B.X - A.X; // B's bit for A's bit p is p + offset
    const int shift = offset & 63;
    const int wordOffset = offset >> 6; // rounds toward minus infinity
    const int bWords = static_cast<int>(B.Mask->BitStride());
    const std::ptrdiff_t aStride = A.Mask->BitStride();
    const std::ptrdiff_t bStride = B.Mask->BitStride();
    for (int word = first; word <= last; ++word) {
        const std::uint64_t* a = A.Mask->BitRow(A.Y) + word;
        const std::uint64_t* low =
            B.Mask->BitRow(B.Y) + std::clamp(word + wordOffset, 0, bWords - 1);
        const std::uint64_t* high =
            B.Mask->BitRow(B.Y) + std::clamp(word + wordOffset + 1, 0, bWords - 1);
        // Opaque is 0 in both masks: a pixel opaque in both is a 0 in (a | b).
        std::uint64_t opaque = 0;
        for (int row = 0; row < Height; ++row) {
            // The high word moves in by 64 - shift bits; by none when shift is 0.
            const std::uint64_t bits =
                (low[row * bStride] >> shift) | ((high[row * bStride] << 1) << (63 - shift));
            opaque |= ~(a[row * aStride] | bits);
        }
        std::uint64_t mask = AllBits;
        if (word == first) mask &= firstMask;
        if (word == last) mask &= lastMask;
        if ((opaque & mask) != 0) return true;
    }
    return false;
}

int WordsSpanned(int X, int Width) {
    return ((X + Width - 1) >> 6) - (X >> 6) + 1;
}

} // namespace

bool OpaqueOverlap(const TBitmap& A, int AX, int AY, const TBitmap& B, int BX, int BY, int Width,
                   int Height) {
    // Only what lies inside both bitmaps can be opaque.
    const int skipLeft = std::max({0, -AX, -BX});
    const int skipTop = std::max({0, -AY, -BY});
    const int width = std::min({Width, A.Width() - AX, B.Width() - BX}) - skipLeft;
    const int height = std::min({Height, A.Height() - AY, B.Height() - BY}) - skipTop;
    if (width <= 0 || height <= 0) return false;
    TMaskArea a{&A, AX + skipLeft, AY + skipTop};
    TMaskArea b{&B, BX + skipLeft, BY + skipTop};
    // Walking the side whose part spans fewer words does fewer steps.
    if (WordsSpanned(b.X, width) < WordsSpanned(a.X, width)) std::swap(a, b);
    return Overlap(a, b, width, height);
}

} // namespace tav
