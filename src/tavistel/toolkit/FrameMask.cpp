// Building a frame's mask. The recipe is GDI's (copies with raster operations between the
// strips); the direct build gives the same pixels with one raster operation over the frame,
// which also leaves the frame clean for drawing (Sprframe.h). The recipe remains for what the
// direct build does not cover: a monochrome strip, a clip region on the strip's canvas, a
// rectangle outside the strips.
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Sprframe.h"

namespace tav {

namespace {

// Whether a mask rectangle holds a black (opaque) bit.
bool AnyOpaqueBit(const TBitmapImage& Mask, const TRect& Area) {
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if (!Mask.Bit(x, y)) return true;
    return false;
}

} // namespace

void TFrame::BuildMask(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TFrameList::TOwnChange own(list);
    list.ReplaceMask();
    cleanAt_.reset();
    if (RasterReady() && !list.StripCanvas().HasClipRegion()) {
        BuildMaskDirect(Color, Fresh);
        cleanAt_ = list.CacheStamp();
        anyOpaque_ = AnyOpaqueBit(list.Mask().Image(), StripRect());
    } else {
        BuildMaskByRecipe(Color, Fresh);
    }
}

void TFrame::BuildMaskDirect(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TIOBitmap& strip = list.Strip();
    TIOBitmap& mask = list.Mask();
    TCanvas& canvas = strip.Canvas();
    TKeyMaskJob job;
    job.Area = StripRect();
    job.Key = ColorToPixel(Color);
    job.Blacken = Color != 0;
    job.Restore = list.TransparentColor() != 0 && !Fresh;
    job.Restored = ColorToPixel(list.TransparentColor());
    job.RestoredText = ColorToPixel(canvas.TextColor());
    if (!IsRectEmpty(job.Area)) {
        // A strip just read and left as it is: its palette indices tell the same as its pixels.
        const TIndexVector* indices = strip.ExactIndices();
        const bool changesPixels = job.Restore || job.Blacken;
        if (indices && !changesPixels) {
            job.Indices = indices->data();
            job.Palette = &strip.Palette();
        }
        if (changesPixels) job.Writable = &strip.MutableImage();
        job.Colour = &strip.Image();
        job.Mask = &mask.MutableImage();
        RunRaster(job);
        if (changesPixels) strip.Changed();
        mask.Changed();
    }
    // The strip canvas ends with the colours that the recipe leaves in it.
    if (job.Blacken) {
        canvas.SetBackgroundColor(clWhite);
        canvas.SetTextColor(clBlack);
    } else {
        canvas.SetBackgroundColor(Color);
    }
}

void TFrame::BuildMaskByRecipe(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TCanvas& strip = list.StripCanvas();
    TCanvas& mask = list.Mask().Canvas();
    TRect r = StripRect();
    auto copy = [&](TCanvas& Dest, const TCanvas* Source, TCopyMode Rop) {
        BitBlt(Dest, r.Left, r.Top, r.Width(), r.Height(), Source, r.Left, r.Top, Rop);
    };
    // Undo the last blackening: white mask bits OR the old transparent colour back in.
    if (list.TransparentColor() != 0 && !Fresh) {
        TColor previous = strip.SetBackgroundColor(list.TransparentColor());
        copy(strip, &mask, SRCPAINT);
        strip.SetBackgroundColor(previous);
    }
    // Classify: pixels of the strip canvas's background colour give white bits.
    strip.SetBackgroundColor(Color);
    copy(mask, &strip, SRCCOPY);
    if (Color == 0) return;
    // Blacken: AND the strip with the inverted mask (white over opaque pixels).
    copy(mask, nullptr, DSTINVERT);
    strip.SetBackgroundColor(clWhite);
    strip.SetTextColor(clBlack);
    copy(strip, &mask, SRCAND);
    copy(mask, nullptr, DSTINVERT);
}

} // namespace tav
