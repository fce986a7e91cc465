#include "toolkit/MaskOverlap.h"

#include <algorithm>
#include <cstdint>

namespace tav {

namespace {

// Word Index of a mask row; beyond the row every pixel is transparent.
std::uint64_t WordAt(const std::uint64_t* Row, int Index, int Words) {
    return Index >= 0 && Index < Words ? Row[Index] : ~std::uint64_t{0};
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
    AX += skipLeft;
    BX += skipLeft;
    AY += skipTop;
    BY += skipTop;

    // The words of A are taken as they lie; B's bits are shifted to meet them.
    const int first = AX >> 6;
    const int last = (AX + width - 1) >> 6;
    const std::uint64_t firstMask = ~std::uint64_t{0} << (AX & 63);
    const std::uint64_t lastMask = ~std::uint64_t{0} >> (63 - ((AX + width - 1) & 63));
    const int offset = BX - AX;
    const int wordOffset = offset >> 6; // rounds toward minus infinity
    const int shift = offset & 63;
    const int bWords = static_cast<int>(B.BitStride());
    for (int row = 0; row < height; ++row) {
        const std::uint64_t* a = A.BitRow(AY + row);
        const std::uint64_t* b = B.BitRow(BY + row);
        std::uint64_t opaque = 0;
        for (int word = first; word <= last; ++word) {
            std::uint64_t mask = ~std::uint64_t{0};
            if (word == first) mask &= firstMask;
            if (word == last) mask &= lastMask;
            const int at = word + wordOffset;
            std::uint64_t bBits = WordAt(b, at, bWords);
            if (shift != 0) bBits = (bBits >> shift) | (WordAt(b, at + 1, bWords) << (64 - shift));
            opaque |= ~(a[word] | bBits) & mask;
        }
        if (opaque != 0) return true;
    }
    return false;
}

} // namespace tav
