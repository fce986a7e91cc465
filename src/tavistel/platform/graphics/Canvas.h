// TCanvas: drawing on a bitmap — a bitmap's own canvas, or a form's canvas drawing into the
// window's backing store. Block copies follow GDI: CopyMode (a raster operation), the brush,
// and the background and text colours that rule copies between monochrome and colour
// pictures; everything is clipped to both pictures and to the clip rectangle.
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Color.h"
#include "tavistel/platform/graphics/RasterOps.h"
#include "tavistel/platform/graphics/Rect.h"

#include <functional>
#include <optional>
#include <vector>

namespace tav {

// One layer of a TLayeredPicture: Area of Bitmap, its top-left corner at (X, Y) of the picture.
struct TPictureLayer {
    // The layer's pixels; they must outlive every drawing of the picture.
    const TBitmap* Bitmap = nullptr;
    // The part of Bitmap that the layer shows.
    TRect Area;
    // The column of Area's top-left corner on the picture.
    int X = 0;
    // The row of Area's top-left corner on the picture.
    int Y = 0;
};

// A picture held in layers, as a screen that is mostly one colour is put together: Width x
// Height pixels of Around, then each layer's Area of its bitmap copied with that area's top-left
// corner at (X, Y), cut by the bitmap's and the picture's edges, later layers over earlier ones.
// What is drawn from it is what would be drawn from the whole picture, without holding it.
struct TLayeredPicture {
    // The picture's width in pixels.
    int Width = 0;
    // The picture's height in pixels.
    int Height = 0;
    // The colour wherever no layer lies.
    TColor Around = clWhite;
    // Drawn in order, each over the ones before.
    std::vector<TPictureLayer> Layers;
};

// What FillRect and patterned copies fill with.
struct TBrush {
    // The fill colour; white by default.
    TColor Color = clWhite;
};

class TCanvas {
public:
    // A canvas that draws on Target, which must outlive it.
    explicit TCanvas(TBitmap& Target) : target_(Target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The bitmap that the canvas draws on.
    TBitmap& Target() const { return target_; }

    // The raster operation of block copies (CopyRect, Draw); SRCCOPY by default.
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode Value) { copyMode_ = Value; }

    // Fills FillRect's area and patterned raster operations.
    TBrush Brush;

    // Colour to monochrome: source pixels of this canvas's background colour become 1, all
    // others 0. Monochrome to colour: 1 takes the destination canvas's background colour, 0 its
    // text colour. The setters return the previous colour.
    TColor BackgroundColor() const { return backgroundColor_; }
    TColor SetBackgroundColor(TColor Value);
    // The text colour of monochrome-to-colour copies; black by default.
    TColor TextColor() const { return textColor_; }
    TColor SetTextColor(TColor Value);

    // A rectangular clip region in the canvas's pixels, replacing the previous one; none means
    // the whole surface. ClipRect is the bounding rectangle of what can be drawn: the region
    // within the surface, or the whole surface without a region.
    void SelectClipRect(const TRect& Region) { clip_ = Region; }
    // Removes the clip region.
    void SelectNoClip() { clip_.reset(); }
    // Whether a clip region is selected.
    bool HasClipRegion() const { return clip_.has_value(); }
    // What can be drawn: the clip region within the surface, or the whole surface.
    TRect ClipRect() const {
        const TRect surface = Rect(0, 0, target_.Width(), target_.Height());
        return clip_ ? clip_->Intersect(surface) : surface;
    }

    // Palette selection, remembered and handed back only: drawing is true-colour.
    HPALETTE SelectPalette(HPALETTE Palette, bool ForceBackground);

    // Fills Area with the brush's colour.
    void FillRect(const TRect& Area);
    // A stretch copy of Source's SourceArea onto Dest with CopyMode; swapped edges mirror.
    void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceArea);
    // The whole of Picture with CopyMode at (X, Y), or stretched onto Dest.
    void Draw(int X, int Y, TBitmap& Picture);
    // Picture stretched onto Dest with CopyMode.
    void StretchDraw(const TRect& Dest, TBitmap& Picture);
    // The whole of Picture stretched onto Dest smoothly, each pixel blended from the four
    // source pixels nearest to the point its centre maps to: for enlargements by factors that
    // are not whole numbers, where blocks would come out uneven. Only the pixels inside the
    // surface and the clip region are worked out, each as in the whole stretch. A monochrome
    // picture or canvas is stretched as StretchDraw does.
    void SmoothStretchDraw(const TRect& Dest, TBitmap& Picture);
    // The same for a picture held in layers, pixel for pixel as its whole picture would be.
    // Colour only: with a monochrome canvas or layer nothing is drawn.
    void SmoothStretchDraw(const TRect& Dest, const TLayeredPicture& Picture);

    // One pixel; outside the surface or the clip region, reading gives clNone and writing does
    // nothing. Monochrome pictures read clBlack or clWhite and take the nearer of the two.
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);

    // Told the clipped rectangle that each drawing call changed, before the bitmap's OnChange.
    std::function<void(const TRect&)> OnChange;
    // The one way a change of the target's pixels is told: OnChange, then the bitmap's own.
    // Raster operations that write the target's pixels past the canvas call it too.
    void Changed(const TRect& Area) {
        if (OnChange) OnChange(Area);
        target_.Changed();
    }

private:
    TBitmap& target_;
    TCopyMode copyMode_ = SRCCOPY;
    TColor backgroundColor_ = clWhite;
    TColor textColor_ = clBlack;
    std::optional<TRect> clip_;
    HPALETTE palette_ = 0;
};

// GDI's block copies. Source may be null for operations that read none (DSTINVERT, BLACKNESS,
// WHITENESS, PATCOPY); an operation that needs a missing source draws nothing. A negative
// extent whose partner is positive mirrors that axis within the same rectangle. Source and
// destination may be the same canvas, overlapping.
void BitBlt(TCanvas& Dest, int X, int Y, int Width, int Height, const TCanvas* Source, int XSrc,
            int YSrc, TCopyMode Rop);
// The same, stretching Source's WidthSrc x HeightSrc at (XSrc, YSrc) onto Width x Height at (X, Y).
void StretchBlt(TCanvas& Dest, int X, int Y, int Width, int Height, const TCanvas* Source, int XSrc,
                int YSrc, int WidthSrc, int HeightSrc, TCopyMode Rop);

} // namespace tav
