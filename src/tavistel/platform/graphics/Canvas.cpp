/*
 * Turns a canvas's drawing calls into raster jobs on its target bitmap. Fills, copies and
 * stretched draws all end in StretchBlt, which gathers the colours of both canvases, has PlanBlit
 * make a job from the request and the clip rectangle, runs it and reports the touched area through
 * Changed. Pixel and SetPixel go to the image directly, so they test the clip rectangle
 * themselves.
 */
#include "tavistel/platform/graphics/Canvas.h"

#include "tavistel/platform/graphics/Raster.h"

namespace tav {

TColor TCanvas::SetBackgroundColor(TColor Value) {
    TColor previous = backgroundColor_;
    backgroundColor_ = Value;
    return previous;
}

TColor TCanvas::SetTextColor(TColor Value) {
    TColor previous = textColor_;
    textColor_ = Value;
    return previous;
}

HPALETTE TCanvas::SelectPalette(HPALETTE Palette, bool) {
    HPALETTE previous = palette_;
    palette_ = Palette;
    return previous;
}

void TCanvas::FillRect(const TRect& Area) {
    if (IsRectEmpty(Area)) return;
    // PATCOPY needs only the brush, hence the null source; copyMode_ has no say in a fill.
    StretchBlt(*this, Area.Left, Area.Top, Area.Width(), Area.Height(), nullptr, 0, 0, 0, 0,
               PATCOPY);
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceArea) {
    StretchBlt(*this, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), &Source, SourceArea.Left,
               SourceArea.Top, SourceArea.Width(), SourceArea.Height(), copyMode_);
}

void TCanvas::Draw(int X, int Y, TBitmap& Picture) {
    BitBlt(*this, X, Y, Picture.Width(), Picture.Height(), &Picture.Canvas(), 0, 0, copyMode_);
}

void TCanvas::StretchDraw(const TRect& Dest, TBitmap& Picture) {
    CopyRect(Dest, Picture.Canvas(), Rect(0, 0, Picture.Width(), Picture.Height()));
}

TColor TCanvas::Pixel(int X, int Y) const {
    TRect clip = ClipRect();
    // Right and Bottom are exclusive: on an unclipped surface 10 pixels wide, X = 9 is read and X
    // = 10 gives clNone.
    if (X < clip.Left || X >= clip.Right || Y < clip.Top || Y >= clip.Bottom) return clNone;
    return PixelToColor(target_.Image().PixelAt(X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
    TRect clip = ClipRect();
    if (X < clip.Left || X >= clip.Right || Y < clip.Top || Y >= clip.Bottom) return;
    TBitmapImage& image = target_.MutableImage();
    std::uint32_t pixel = ColorToPixel(Color);
    if (image.Monochrome)
        image.SetBit(X, Y, NearerToWhite(pixel));
    else
        image.Pixels[image.Offset(X, Y)] = pixel;
    Changed(Rect(X, Y, X + 1, Y + 1));
}

void BitBlt(TCanvas& Dest, int X, int Y, int Width, int Height, const TCanvas* Source, int XSrc,
            int YSrc, TCopyMode Rop) {
    StretchBlt(Dest, X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop);
}

void StretchBlt(TCanvas& Dest, int X, int Y, int Width, int Height, const TCanvas* Source, int XSrc,
                int YSrc, int WidthSrc, int HeightSrc, TCopyMode Rop) {
    TBlitColors colors;
    // The source's background colour picks the 1 pixels of a colour-to-monochrome copy; the
    // destination's two colours serve the opposite direction.
    colors.SourceBackground = Source ? Source->BackgroundColor() : clWhite;
    colors.DestBackground = Dest.BackgroundColor();
    colors.DestText = Dest.TextColor();
    colors.Brush = Dest.Brush.Color;
    TBlitRequest request{X, Y, Width, Height, XSrc, YSrc, WidthSrc, HeightSrc, Rop};
    std::optional<TRasterJob> job = PlanBlit(Dest.Target(), Dest.ClipRect(), request,
                                             Source ? &Source->Target() : nullptr, colors);
    // Without a job no pixel is written, so no change is told either.
    if (!job) return;
    RunRaster(*job);
    Dest.Changed(job->Touched());
}

} // namespace tav
