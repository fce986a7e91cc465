// Drawing a frame. The recipe is two stretch copies: the mask ANDed onto the destination, then
// the picture ORed (or copied) onto it. An unscaled transparent draw onto another colour
// picture makes the same pixels with one raster operation, which skips the transparent pixels
// of a clean frame without reading them, and copies its opaque runs, kept with the frame's
// drawing caches, where there are few enough of them.
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Real6.h"
#include "tavistel/toolkit/Sprframe.h"

#include <cstring>
#include <limits>

namespace tav {

namespace {

bool FitsInt(std::int64_t Value) {
    return Value >= std::numeric_limits<int>::min() && Value <= std::numeric_limits<int>::max();
}

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

constexpr std::uint8_t RunsPayBit(TRasterLevel Level) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Level));
}

// A stretch copy's extent beyond this draws nothing; clamping keeps the sums in range.
constexpr std::int64_t MaxExtent = std::int64_t{1} << 30;

std::int64_t ScaledSize(int Size, long double Scale) {
    if (Scale == 1.0L) return Size; // the usual case, without the rounding's cost
    long double scaled = Size * Scale;
    if (!(scaled > -static_cast<long double>(MaxExtent))) return -(MaxExtent + 1);
    if (!(scaled < static_cast<long double>(MaxExtent))) return MaxExtent + 1;
    return RoundHalfEven(scaled);
}

// Scale == 1 for the usual draw. An 80-bit scale that the caller has just stored reads back
// slowly as one number (the load spans the caller's two stores); read as the two words it was
// stored in, it does not.
bool IsOne(long double Scale) {
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        constexpr std::uint64_t kOneMantissa = std::uint64_t{1} << 63;
        constexpr std::uint16_t kOneExponent = 0x3FFF;
        std::uint64_t mantissa;
        std::uint16_t exponent;
        std::memcpy(&mantissa, &Scale, sizeof mantissa);
        std::memcpy(&exponent, reinterpret_cast<const unsigned char*>(&Scale) + 8, sizeof exponent);
        return mantissa == kOneMantissa && exponent == kOneExponent;
    } else {
        return Scale == 1.0L;
    }
}

} // namespace

const TFrame::TDrawingCaches& TFrame::DeriveDrawingCaches() {
    caches_ = {};
    cachesAt_ = frameList_->MaskStamp();
    if (!RasterReady() || frameWidth_ <= 0 || frameHeight_ <= 0) return caches_;
    // One pass over the rectangle: drawing it once reads as much.
    const TBitmapImage& strip = StripBitmap().Image();
    const TBitmapImage& mask = MaskBitmap().Image();
    const TRect r = StripRect();
    caches_.Ready = true;
    caches_.Clean = true;
    caches_.AnyOpaque = false;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint32_t* pixels = strip.Pixels.data() + strip.Offset(0, y);
        for (int x = r.Left; x < r.Right; ++x) {
            if (!mask.Bit(x, y))
                caches_.AnyOpaque = true;
            else if (pixels[x] != 0)
                caches_.Clean = false;
        }
    }
    if (caches_.Clean && caches_.AnyOpaque) caches_.Runs = OpaqueRunsWorthCopying(mask, r);
    if (caches_.Runs)
        for (TRasterLevel level : SupportedRasterLevels())
            if (RunsPay(*caches_.Runs, level)) caches_.RunsPayAt |= RunsPayBit(level);
    return caches_;
}

void TFrame::PlotEx(TCanvas& Canvas, int X, int Y, bool MirrorX, bool MirrorY, bool Transparent,
                    long double Scale) {
    // A transparent draw at its own size, the usual one, goes straight to the pixels.
    if (Transparent &&
        (IsOne(Scale) || (ScaledSize(FrameWidth(), Scale) == FrameWidth() &&
                          ScaledSize(FrameHeight(), Scale) == FrameHeight())) &&
        PlotThroughMask(Canvas, X, Y, MirrorX, MirrorY)) {
        Canvas.SetCopyMode(SRCPAINT);
        return;
    }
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
    if (MirrorX) std::swap(dest.Left, dest.Right);
    if (MirrorY) std::swap(dest.Top, dest.Bottom);
    PlotExByRecipe(Canvas, dest, Transparent);
}

bool TFrame::PlotThroughMask(TCanvas& Canvas, int X, int Y, bool MirrorX, bool MirrorY) {
    // A monochrome strip (its pixels are bits) or a mask made colour takes the recipe, and so
    // does a canvas on either strip or on a monochrome picture.
    const TDrawingCaches& caches = DrawingCaches();
    if (!caches.Ready) return false;
    TBitmap& target = Canvas.Target();
    if (&target == &StripBitmap() || &target == &MaskBitmap() || target.Monochrome()) return false;
    const std::int64_t right = std::int64_t{X} + frameWidth_;
    const std::int64_t bottom = std::int64_t{Y} + frameHeight_;
    // Wholly beyond every surface: nothing to draw.
    if (!FitsInt(right) || !FitsInt(bottom)) return true;
    // Without a clip region, what can be drawn is the target's own rectangle.
    const TBitmapImage& targetImage = target.Image();
    const TRect drawable = Canvas.HasClipRegion()
                               ? Canvas.ClipRect()
                               : Rect(0, 0, targetImage.Width, targetImage.Height);
    TRect clip;
    if (!IntersectRect(clip, drawable,
                       Rect(X, Y, static_cast<int>(right), static_cast<int>(bottom))))
        return true;
    // The usual colours, white and black, need no converting.
    const TColor backgroundColor = Canvas.BackgroundColor();
    const TColor textColor = Canvas.TextColor();
    const bool usualColors = backgroundColor == clWhite && textColor == clBlack;
    const std::uint32_t background = usualColors ? kWhitePixel : ColorToPixel(backgroundColor);
    const std::uint32_t text = usualColors ? 0 : ColorToPixel(textColor);
    const bool leavesTransparent = background == kWhitePixel && text == 0;
    if (caches.Clean && !caches.AnyOpaque && leavesTransparent) {
        // Transparent pixels keep the canvas's own: a frame without an opaque pixel leaves
        // every pixel as it was. Nothing written: the bitmap has nothing to hear, the canvas's
        // listener still the area drawn on, as the recipe's copies tell it.
        if (Canvas.OnChange) Canvas.OnChange(clip);
        return true;
    }
    const TRasterLevel level = DrawingRasterLevel();
    // Built whole here: a job made empty first would be cleared word by word on every draw.
    const TMaskedCopyJob job{
        .Dest = &target.MutableImage(),
        .Clip = clip,
        .Source = &StripBitmap().Image(),
        .Mask = &MaskBitmap().Image(),
        .Area = StripRect(),
        .X = X,
        .Y = Y,
        .MirrorX = MirrorX,
        .MirrorY = MirrorY,
        .Background = background,
        .Text = text,
        .SourceBlackUnderMask = caches.Clean,
        .Runs = caches.Runs && leavesTransparent && (caches.RunsPayAt & RunsPayBit(level))
                    ? &*caches.Runs
                    : nullptr,
    };
    RunRaster(job, level);
    Canvas.Changed(clip);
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
