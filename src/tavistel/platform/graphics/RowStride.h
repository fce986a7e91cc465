// How far apart the rows of a picture lie that many small pictures are drawn onto: a window's
// backing store, a form's store. With rows a multiple of 4 KiB apart (a 1024-pixel screen),
// the rows under a small sprite all fall into the same few sets of the processor's first-level
// cache and evict each other while it is drawn; on an AMD EPYC with AVX-512 that made drawing a
// 32 x 32 sprite through its mask about 1.7 times slower than with rows 64 bytes longer.
#pragma once

#include <cstdint>

namespace tav {

// Pixels per row for a picture Width pixels wide: whole 64-byte cache lines, an odd number of
// them, so that successive rows walk through every cache set before one comes back. At most 31
// pixels more than Width; 0 for an empty row.
constexpr std::int32_t DrawingStride(std::int32_t Width) {
    constexpr std::int32_t kLinePixels = 16; // 64 bytes of 32-bit pixels
    if (Width <= 0) return 0;
    const std::int32_t lines = (Width + kLinePixels - 1) / kLinePixels;
    return (lines | 1) * kLinePixels;
}

} // namespace tav
