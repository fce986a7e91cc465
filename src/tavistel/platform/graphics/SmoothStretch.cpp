// Smooth stretching: each destination pixel blended from the four source pixels around the
// point that its centre maps to (between the two rows, then between the two columns), in
// whole-number arithmetic so that every platform gives the same pixels, and any part of the
// destination comes out as it does in the whole. A picture held in layers is read row by row as
// its whole picture would be.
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

// The source rows that a stretch reads, over the columns it reads: straight from the one bitmap
// that holds them, or else put together from the layers, keeping the last two put together
// since neighbouring destination rows read the same source rows.
class TSourceRows {
public:
    TSourceRows(const TLayeredPicture& Picture, int FirstColumn, int Columns)
        : picture_(Picture), first_(FirstColumn), columns_(Columns),
          around_(ColorToPixel(Picture.Around)) {}

    // Whether row Y is all Around over the columns, with no layer there.
    bool Flat(int Y) const {
        for (const TPictureLayer& layer : picture_.Layers)
            if (Y >= layer.Y && Y < layer.Y + layer.Area.Height() && layer.X < first_ + columns_ &&
                layer.X + layer.Area.Width() > first_)
                return false;
        return true;
    }
    std::uint32_t Around() const { return around_; }

    // Row Y; Keep is the row that the stretch reads beside it, which stays where it was.
    const std::uint32_t* Row(int Y, int Keep) {
        if (const std::uint32_t* straight = Straight(Y)) return straight;
        for (const TPutTogether& row : rows_)
            if (row.Y == Y) return row.Pixels.data();
        TPutTogether& row = rows_[0].Y == Keep ? rows_[1] : rows_[0];
        row.Y = Y;
        row.Pixels.assign(static_cast<std::size_t>(columns_), around_);
        for (const TPictureLayer& layer : picture_.Layers) {
            const int top = layer.Y - layer.Area.Top; // where the bitmap's row 0 lies
            const int left = layer.X - layer.Area.Left;
            if (Y - top < layer.Area.Top || Y - top >= layer.Area.Bottom) continue;
            const int from = std::max(first_, left + layer.Area.Left);
            const int to = std::min(first_ + columns_, left + layer.Area.Right);
            if (from >= to) continue;
            const std::uint32_t* pixels = layer.Bitmap->PixelRow(Y - top) + (from - left);
            std::copy(pixels, pixels + (to - from), row.Pixels.begin() + (from - first_));
        }
        return row.Pixels.data();
    }

private:
    struct TPutTogether {
        int Y = -1;
        std::vector<std::uint32_t> Pixels;
    };

    // The row in the one layer's bitmap, when that layer holds all of it.
    const std::uint32_t* Straight(int Y) const {
        if (picture_.Layers.size() != 1) return nullptr;
        const TPictureLayer& layer = picture_.Layers.front();
        const int y = Y - layer.Y + layer.Area.Top;
        const int x = first_ - layer.X + layer.Area.Left;
        if (y < layer.Area.Top || y >= layer.Area.Bottom || x < layer.Area.Left ||
            x + columns_ > layer.Area.Right)
            return nullptr;
        return layer.Bitmap->PixelRow(y) + x;
    }

    const TLayeredPicture& picture_;
    int first_;
    int columns_;
    std::uint32_t around_;
    TPutTogether rows_[2];
};

} // namespace

void TCanvas::SmoothStretchDraw(const TRect& Dest, TBitmap& Picture) {
    if (Picture.Empty() || Dest.Width() <= 0 || Dest.Height() <= 0) return;
    if (Picture.Monochrome() || target_.Monochrome()) {
        // Masks have no shades between black and white.
        StretchBlt(*this, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), &Picture.Canvas(), 0, 0,
                   Picture.Width(), Picture.Height(), SRCCOPY);
        return;
    }
    SmoothStretchDraw(
        Dest, TLayeredPicture{Picture.Width(),
                              Picture.Height(),
                              clWhite,
                              {{&Picture, Rect(0, 0, Picture.Width(), Picture.Height()), 0, 0}}});
}

void TCanvas::SmoothStretchDraw(const TRect& Dest, const TLayeredPicture& Picture) {
    if (Picture.Width <= 0 || Picture.Height <= 0 || Dest.Width() <= 0 || Dest.Height() <= 0)
        return;
    if (target_.Monochrome()) return;
    TLayeredPicture cut{Picture.Width, Picture.Height, Picture.Around, {}};
    for (TPictureLayer layer : Picture.Layers) {
        if (!layer.Bitmap || layer.Bitmap->Monochrome()) return;
        // Within the bitmap; the taps keep within the picture.
        const TRect area = layer.Area;
        if (!IntersectRect(layer.Area, area,
                           Rect(0, 0, layer.Bitmap->Width(), layer.Bitmap->Height())))
            continue;
        layer.X += layer.Area.Left - area.Left;
        layer.Y += layer.Area.Top - area.Top;
        cut.Layers.push_back(layer);
    }
    TRect area;
    if (!IntersectRect(area, Dest, ClipRect())) return;
    std::vector<TTap> columns;
    columns.reserve(static_cast<std::size_t>(area.Width()));
    for (int x = area.Left; x < area.Right; ++x)
        columns.push_back(TapFor(x - Dest.Left, Dest.Width(), Picture.Width));
    // Each row blends its two source rows first, over the source columns that it reads.
    const int firstColumn = columns.front().First;
    std::vector<std::uint32_t> blended(
        static_cast<std::size_t>(columns.back().Second - firstColumn + 1));
    TSourceRows source(cut, firstColumn, static_cast<int>(blended.size()));
    for (int y = area.Top; y < area.Bottom; ++y) {
        const TTap row = TapFor(y - Dest.Top, Dest.Height(), Picture.Height);
        std::uint32_t* out = target_.MutablePixelRow(y) + area.Left;
        if (source.Flat(row.First) && source.Flat(row.Second)) {
            // A blend of one colour is that colour.
            std::fill(out, out + area.Width(), source.Around());
            continue;
        }
        const std::uint32_t* upper = source.Row(row.First, row.Second);
        const std::uint32_t* lower = source.Row(row.Second, row.First);
        for (std::size_t i = 0; i < blended.size(); ++i)
            blended[i] = Mix(upper[i], lower[i], row.Weight);
        for (const TTap& column : columns)
            *out++ =
                Mix(blended[static_cast<std::size_t>(column.First - firstColumn)],
                    blended[static_cast<std::size_t>(column.Second - firstColumn)], column.Weight);
    }
    Changed(area);
}

} // namespace tav
