// The raster operations between a colour picture and its transparency mask (a monochrome
// picture of the same size, 1 for a transparent pixel): building the mask from a colour key,
// and drawing the picture through it. Each gives what a pair of GDI copies gives, in one pass:
// a plain reference routine that is obviously right, and fast routines for each level of the
// processor (RasterLevel.h) that must match it pixel for pixel. RunRaster takes the routine of
// the drawing level.
#pragma once

#include "tavistel/platform/graphics/BitmapImage.h"
#include "tavistel/platform/graphics/RasterLevel.h"
#include "tavistel/platform/graphics/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

// Builds the mask bits inside Area (which lies inside both pictures) for the key colour Key:
// 1 where the colour pixel equals Key, 0 elsewhere. Before that, when Restore is set, every
// colour pixel is ORed with Restored under a 1 bit of the mask as it stands and with
// RestoredText under a 0 bit (putting back a colour that an earlier build blackened). After
// it, when Blacken is set, the pixels that equal Key become black.
struct TKeyMaskJob {
    // The colour picture, and the same picture writable when Restore or Blacken is set (the
    // only steps that change its pixels); null otherwise.
    const TBitmapImage* Colour = nullptr;
    TBitmapImage* Writable = nullptr;
    TBitmapImage* Mask = nullptr;
    TRect Area;
    std::uint32_t Key = 0;
    bool Blacken = false;
    bool Restore = false;
    std::uint32_t Restored = 0;
    std::uint32_t RestoredText = 0;
    // The palette index of every colour pixel (row after row, like the pixels) when each pixel
    // is exactly its palette entry, with that palette: the fast routines may then compare the
    // indices, a quarter of the bytes. Indices past the palette are black pixels. Only asked
    // without Restore and Blacken, which change pixels.
    const std::uint8_t* Indices = nullptr;
    const std::vector<std::uint32_t>* Palette = nullptr;
};

// The opaque pixels (0 bits) of a mask's Area, row by row, as runs: what drawing a clean
// picture through that mask has to copy, found once so that each draw reads neither the mask
// nor the transparent pixels.
struct TOpaqueRuns {
    struct TRun {
        std::int32_t Row = 0;   // from the Area's top edge
        std::int32_t First = 0; // columns from the Area's left edge
        std::int32_t Length = 0;
    };
    int Width = 0;
    int Height = 0;
    // The opaque pixels, the runs' lengths together.
    std::int64_t Opaque = 0;
    // Row after row from the top, left to right.
    std::vector<TRun> Runs;
    // Row r's runs are Runs[RowStart[r]] up to Runs[RowStart[r + 1]]; Height + 1 entries.
    std::vector<std::uint32_t> RowStart;
};

// The runs of Mask's Area, which lies inside Mask, a monochrome picture; Expected runs are
// made room for.
TOpaqueRuns OpaqueRunsOf(const TBitmapImage& Mask, const TRect& Area, std::size_t Expected = 0);
// The same, or nothing where the opaque pixels are mostly short runs, as in a picture of
// noise: a level copies runs only where they are long enough on average to beat the mask bits.
std::optional<TOpaqueRuns> OpaqueRunsWorthCopying(const TBitmapImage& Mask, const TRect& Area);

// Whether drawing at Level copies Runs faster than it copies through the mask bits: where the
// runs are long enough on average.
bool RunsPay(const TOpaqueRuns& Runs, TRasterLevel Level);

// Draws Source's Area through Mask's Area (the same rectangle of both) unscaled onto Dest with
// its top-left corner at (X, Y), mirrored within the same rectangle when asked, changing only
// the pixels inside Clip (which lies inside Dest). Each destination pixel d under source pixel
// s and mask bit m becomes (d AND (m ? Background : Text)) OR s: a copy of the mask with
// SRCAND, then of the picture with SRCPAINT, as a transparent draw makes them. Dest is neither
// Source nor Mask.
struct TMaskedCopyJob {
    TBitmapImage* Dest = nullptr;
    TRect Clip;
    const TBitmapImage* Source = nullptr;
    const TBitmapImage* Mask = nullptr;
    TRect Area;
    int X = 0;
    int Y = 0;
    bool MirrorX = false;
    bool MirrorY = false;
    std::uint32_t Background = 0xFFFFFF;
    std::uint32_t Text = 0;
    // Every source pixel under a 1 bit is black, as building the mask with Blacken leaves it:
    // with the usual colours (white and black) the transparent pixels then stay as they are,
    // and the fast routines skip them without reading either picture.
    bool SourceBlackUnderMask = false;
    // The opaque runs of Mask's Area, when the caller keeps them and they pay (RunsPay): with
    // SourceBlackUnderMask and the usual colours, the fast routines then copy the runs and
    // never read the mask.
    const TOpaqueRuns* Runs = nullptr;
};

void ReferenceRaster(const TKeyMaskJob& Job);
void ReferenceRaster(const TMaskedCopyJob& Job);
// Level must be one of SupportedRasterLevels().
void FastRaster(const TKeyMaskJob& Job, TRasterLevel Level);
void FastRaster(const TMaskedCopyJob& Job, TRasterLevel Level);

void RunRaster(const TKeyMaskJob& Job);
void RunRaster(const TMaskedCopyJob& Job);
// The same at Level, which a caller that has read DrawingRasterLevel() passes on.
void RunRaster(const TMaskedCopyJob& Job, TRasterLevel Level);

} // namespace tav
