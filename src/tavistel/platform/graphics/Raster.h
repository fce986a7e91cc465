// The raster engine behind every block and stretch copy: a plan that maps each destination
// pixel to its source pixel after mirroring, scaling and clipping, and two routines that carry
// it out — a plain reference that is obviously right and a fast one that must match it pixel
// for pixel. RunRaster takes the reference at the reference level (RasterLevel.h).
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Color.h"
#include "tavistel/platform/graphics/RasterOps.h"
#include "tavistel/platform/graphics/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

// One axis of a plan: Count destination pixels from First, each taking the source pixel
// SourceFirst + Step * i (Step 1 or -1: unscaled) or Table[i] (Step 0: scaled).
struct TAxisMap {
    int First = 0;
    int Count = 0;
    int SourceFirst = 0;
    int Step = 1;
    std::vector<int> Table;

    bool Unscaled() const { return Step == 1 || Step == -1; }
    int Source(int I) const {
        return Step ? SourceFirst + Step * I : Table[static_cast<std::size_t>(I)];
    }
};

struct TRasterJob {
    TCopyMode Rop = SRCCOPY;
    TAxisMap X;
    TAxisMap Y;
    TBitmapImage* Dest = nullptr;
    const TBitmapImage* Source = nullptr; // null when the operation reads no source
    // Colour source onto a monochrome destination: pixels equal to SourceBackground give 1,
    // all others 0. Monochrome source onto colour: 1 gives DestBackground, 0 DestText.
    std::uint32_t SourceBackground = 0xFFFFFF;
    std::uint32_t DestBackground = 0xFFFFFF;
    std::uint32_t DestText = 0;
    // The brush as a destination pixel (0 or 1 on a monochrome destination).
    std::uint32_t Pattern = 0xFFFFFF;

    TRect Touched() const { return Rect(X.First, Y.First, X.First + X.Count, Y.First + Y.Count); }
};

// A block copy as GDI's StretchBlt takes it: destination and source origin and extent. An
// extent of the other sign than its partner mirrors that axis within the same rectangle.
struct TBlitRequest {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int XSrc = 0, YSrc = 0, WidthSrc = 0, HeightSrc = 0;
    TCopyMode Rop = SRCCOPY;
};

struct TBlitColors {
    TColor SourceBackground = clWhite;
    TColor DestBackground = clWhite;
    TColor DestText = clBlack;
    TColor Brush = clWhite;
};

// Plans a copy onto Dest inside Clip (destination coordinates). Destination pixels are mapped
// to source pixels by nearest neighbour at their centres; pixels whose source lies outside
// Source, outside Dest or outside Clip are left alone. Nothing is planned (no pixel would
// change) for an empty area, a zero or beyond 2^30 extent, or a missing source that the
// operation needs. Planning gives Dest its own copy of shared pixels.
std::optional<TRasterJob> PlanBlit(TBitmap& Dest, const TRect& Clip, const TBlitRequest& Request,
                                   const TBitmap* Source, const TBlitColors& Colors);

// The colour that a brush paints on a monochrome destination: white when the colour is nearer
// to white than to black.
bool NearerToWhite(std::uint32_t Pixel);

void ReferenceRaster(const TRasterJob& Job);
void FastRaster(const TRasterJob& Job);

// The routine that drawing uses: the reference at the reference drawing level, else the fast
// one.
void RunRaster(const TRasterJob& Job);

} // namespace tav
