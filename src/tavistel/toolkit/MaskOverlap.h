// Whether two transparency masks (monochrome bitmaps, 1 transparent and 0 opaque) have a pixel
// that is opaque in both, within areas of the same size: the pixel test of sprite hits. The
// masks are compared 64 pixels at a time.
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"

namespace tav {

// The area of Width x Height pixels starts at (AX, AY) in A and at (BX, BY) in B; pixels
// outside either bitmap count as transparent.
bool OpaqueOverlap(const TBitmap& A, int AX, int AY, const TBitmap& B, int BX, int BY, int Width,
                   int Height);

} // namespace tav
