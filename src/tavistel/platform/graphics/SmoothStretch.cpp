// Smooth stretching: each destination pixel blended from the four source pixels around the
// point that its centre maps to (between the two rows, then between the two columns), in
// whole-number arithmetic so that every platform gives the same pixels, and any part of the
// destination comes out as it does in the whole.
#include "tavistel/platform/graphics/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tav {

namespace {

// Fractions of a source pixel in the blend.
constexpr int kWeightBits = 8;
constexpr std::int64_t kWeightOne = std::int64_t{1} << kWeightBits;
constexpr std::uint32_t kOne = 1u << kWeightBits;

// Where destination pixel D (from the stretch's own first pixel) reads: the source pixel to its
// left or top, and the weight of the next one, in 1/256. The centres line up:
// source = (D + 1/2) * SourceSize / DestSize - 1/2, held to the source's edges.
struct TTap {
    int First = 0;
    int Second = 0;
    int Weight = 0;
};

TTap TapFor(std::int64_t d, std::int64_t destSize, std::int64_t sourceSize) {
    const std::int64_t numerator = ((2 * d + 1) * sourceSize - destSize) * kWeightOne;
    const std::int64_t denominator = 2 * destSize;
    std::int64_t at = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --at; // rounded down
    if (at <= 0) return {0, 0, 0};
    const std::int64_t last = sourceSize - 1;
    const std::int64_t first = at >> kWeightBits;
    if (first >= last) return {static_cast<int>(last), static_cast<int>(last), 0};
    return {static_cast<int>(first), static_cast<int>(first + 1),
            static_cast<int>(at & (kWeightOne - 1))};
}

// A + (B - A) * Weight / 256 for each channel, rounded: red and blue side by side in one word,
// green in another, each channel with room for its 16-bit product.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weight) {
    const auto w = static_cast<std::uint32_t>(weight);
    const std::uint32_t redBlue =
        ((a & 0xFF00FF) * (kOne - w) + (b & 0xFF00FF) * w + 0x800080) >> kWeightBits;
    const std::uint32_t green =
        ((a & 0x00FF00) * (kOne - w) + (b & 0x00FF00) * w + 0x008000) >> kWeightBits;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

} // namespace

void TCanvas::SmoothStretchDraw(const TRect& Dest, TBitmap& Picture) {
    if (Picture.Empty() || Dest.Width() <= 0 || Dest.Height() <= 0) return;
    if (Picture.Monochrome() || target_.Monochrome()) {
        // Masks have no shades between black and white.
        StretchBlt(*this, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), &Picture.Canvas(), 0, 0,
                   Picture.Width(), Picture.Height(), SRCCOPY);
        return;
    }
    TRect area;
    if (!IntersectRect(area, Dest, ClipRect())) return;
    std::vector<TTap> columns;
    columns.reserve(static_cast<std::size_t>(area.Width()));
    for (int x = area.Left; x < area.Right; ++x)
        columns.push_back(TapFor(x - Dest.Left, Dest.Width(), Picture.Width()));
    // Each row blends its two source rows first, over the source columns that it reads.
    const int firstColumn = columns.front().First;
    std::vector<std::uint32_t> blended(
        static_cast<std::size_t>(columns.back().Second - firstColumn + 1));
    for (int y = area.Top; y < area.Bottom; ++y) {
        const TTap row = TapFor(y - Dest.Top, Dest.Height(), Picture.Height());
        const std::uint32_t* upper = Picture.PixelRow(row.First) + firstColumn;
        const std::uint32_t* lower = Picture.PixelRow(row.Second) + firstColumn;
        for (std::size_t i = 0; i < blended.size(); ++i)
            blended[i] = Mix(upper[i], lower[i], row.Weight);
        std::uint32_t* out = target_.MutablePixelRow(y) + area.Left;
        for (const TTap& column : columns)
            *out++ =
                Mix(blended[static_cast<std::size_t>(column.First - firstColumn)],
                    blended[static_cast<std::size_t>(column.Second - firstColumn)], column.Weight);
    }
    Changed(area);
}

} // namespace tav
