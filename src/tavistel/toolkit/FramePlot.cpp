// Drawing a frame. The recipe is two stretch copies: the mask ANDed onto the destination, then
// the picture ORed (or copied) onto it. An unscaled transparent draw onto another colour
// picture makes the same pixels with one raster operation, which skips the transparent pixels
// of a clean frame without reading them.
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Real6.h"
#include "tavistel/toolkit/Sprframe.h"

#include <limits>

namespace tav {

namespace {

bool FitsInt(std::int64_t Value) {
    return Value >= std::numeric_limits<int>::min() && Value <= std::numeric_limits<int>::max();
}

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// A stretch copy's extent beyond this draws nothing; clamping keeps the sums in range.
constexpr std::int64_t MaxExtent = std::int64_t{1} << 30;

std::int64_t ScaledSize(int Size, long double Scale) {
    if (Scale == 1.0L) return Size; // the usual case, without the rounding's cost
    long double scaled = Size * Scale;
    if (!(scaled > -static_cast<long double>(MaxExtent))) return -(MaxExtent + 1);
    if (!(scaled < static_cast<long double>(MaxExtent))) return MaxExtent + 1;
    return RoundHalfEven(scaled);
}

} // namespace

const TFrame::TDrawingCaches& TFrame::DrawingCaches() {
    const std::uint64_t stamp = frameList_->MaskStamp();
    if (cachesAt_ == stamp) return caches_;
    // One pass over the rectangle: drawing it once reads as much.
    const TBitmapImage& strip = StripBitmap().Image();
    const TBitmapImage& mask = MaskBitmap().Image();
    const TRect r = StripRect();
    caches_ = {true, false};
    for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint32_t* pixels = strip.Pixels.data() + strip.Offset(0, y);
        for (int x = r.Left; x < r.Right; ++x) {
            if (!mask.Bit(x, y))
                caches_.AnyOpaque = true;
            else if (pixels[x] != 0)
                caches_.Clean = false;
        }
    }
    cachesAt_ = stamp;
    return caches_;
}

void TFrame::PlotEx(TCanvas& Canvas, int X, int Y, bool MirrorX, bool MirrorY, bool Transparent,
                    long double Scale) {
    const std::int64_t width = ScaledSize(FrameWidth(), Scale);
    const std::int64_t height = ScaledSize(FrameHeight(), Scale);
    const TCopyMode lastMode = Transparent ? SRCPAINT : SRCCOPY;
    std::int64_t right = std::int64_t{X} + width;
    std::int64_t bottom = std::int64_t{Y} + height;
    if (!FitsInt(right) || !FitsInt(bottom)) {
        // Wholly beyond every surface: nothing to draw.
        Canvas.SetCopyMode(lastMode);
        return;
    }
    TRect dest = Rect(X, Y, static_cast<int>(right), static_cast<int>(bottom));
    if (Transparent && width == FrameWidth() && height == FrameHeight() && width > 0 &&
        height > 0 && PlotThroughMask(Canvas, dest, MirrorX, MirrorY)) {
        Canvas.SetCopyMode(lastMode);
        return;
    }
    if (MirrorX) std::swap(dest.Left, dest.Right);
    if (MirrorY) std::swap(dest.Top, dest.Bottom);
    PlotExByRecipe(Canvas, dest, Transparent);
}

bool TFrame::PlotThroughMask(TCanvas& Canvas, const TRect& Dest, bool MirrorX, bool MirrorY) {
    // A monochrome strip (its pixels are bits) or a mask made colour takes the recipe.
    if (!RasterReady()) return false;
    TBitmap& target = Canvas.Target();
    if (&target == &StripBitmap() || &target == &MaskBitmap() || target.Monochrome()) return false;
    TMaskedCopyJob job;
    if (!IntersectRect(job.Clip, Canvas.ClipRect(), Dest)) return true;
    // The usual colours, white and black, need no converting.
    const TColor background = Canvas.BackgroundColor();
    const TColor text = Canvas.TextColor();
    const bool usualColors = background == clWhite && text == clBlack;
    job.Background = usualColors ? kWhitePixel : ColorToPixel(background);
    job.Text = usualColors ? 0 : ColorToPixel(text);
    const TDrawingCaches& caches = DrawingCaches();
    job.SourceBlackUnderMask = caches.Clean;
    // With the usual colours, transparent pixels keep the canvas's own: a frame without an
    // opaque pixel leaves every pixel as it was.
    const bool changesNothing =
        caches.Clean && !caches.AnyOpaque && job.Background == kWhitePixel && job.Text == 0;
    if (!changesNothing) {
        job.Source = &StripBitmap().Image();
        job.Mask = &MaskBitmap().Image();
        job.Area = StripRect();
        job.X = Dest.Left;
        job.Y = Dest.Top;
        job.MirrorX = MirrorX;
        job.MirrorY = MirrorY;
        job.Dest = &target.MutableImage();
        RunRaster(job);
        Canvas.Changed(job.Clip);
    } else if (Canvas.OnChange) {
        // Nothing written: the bitmap has nothing to hear, the canvas's listener still the area
        // drawn on, as the recipe's copies tell it.
        Canvas.OnChange(job.Clip);
    }
    return true;
}

void TFrame::PlotExByRecipe(TCanvas& Canvas, const TRect& Dest, bool Transparent) {
    TRect r = StripRect();
    if (Transparent) {
        Canvas.SetCopyMode(SRCAND);
        Canvas.CopyRect(Dest, MaskBitmap().Canvas(), r);
    }
    // Drawing is true-colour: the strip's palette needs no selecting.
    Canvas.SetCopyMode(Transparent ? SRCPAINT : SRCCOPY);
    Canvas.CopyRect(Dest, StripCanvas(), r);
}

} // namespace tav
