// Smooth stretching: each destination pixel blended from the four source pixels around the
// point that its centre maps to, in whole-number arithmetic so that every platform gives the
// same pixels, and any part of the destination comes out as it does in the whole.
#include "tavistel/platform/graphics/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tav {

namespace {

// Fractions of a source pixel in the blend.
constexpr int kWeightBits = 8;
constexpr std::int64_t kWeightOne = std::int64_t{1} << kWeightBits;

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

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, int wx,
                    int wy) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto channel = [shift](std::uint32_t pixel) {
            return static_cast<std::int64_t>((pixel >> shift) & 0xFF);
        };
        const std::int64_t top = channel(a) * (kWeightOne - wx) + channel(b) * wx;
        const std::int64_t bottom = channel(c) * (kWeightOne - wx) + channel(d) * wx;
        const std::int64_t value =
            (top * (kWeightOne - wy) + bottom * wy + (kWeightOne * kWeightOne) / 2) >>
            (2 * kWeightBits);
        result |= static_cast<std::uint32_t>(value) << shift;
    }
    return result;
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
    for (int y = area.Top; y < area.Bottom; ++y) {
        const TTap row = TapFor(y - Dest.Top, Dest.Height(), Picture.Height());
        const std::uint32_t* upper = Picture.PixelRow(row.First);
        const std::uint32_t* lower = Picture.PixelRow(row.Second);
        std::uint32_t* out = target_.MutablePixelRow(y);
        for (int x = area.Left; x < area.Right; ++x) {
            const TTap& column = columns[static_cast<std::size_t>(x - area.Left)];
            out[x] = Blend(upper[column.First], upper[column.Second], lower[column.First],
                           lower[column.Second], column.Weight, row.Weight);
        }
    }
    Changed(area);
}

} // namespace tav
