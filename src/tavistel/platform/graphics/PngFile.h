// PNG files: the reader that bitmaps load them with. Builds without libpng (the Windows cross
// builds) refuse every PNG with a message saying so.
#pragma once

#include "tavistel/platform/graphics/BitmapImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav {

struct TPngContent {
    // Colour pixels, 8 bits a channel.
    std::shared_ptr<TBitmapImage> Image;
    // One byte a pixel, row after row, 0 transparent to 255 opaque; null for a PNG without an
    // alpha channel or a transparency chunk.
    std::shared_ptr<const std::vector<std::uint8_t>> Alpha;
};

// Whether Data starts with the PNG signature.
inline bool IsPng(const std::uint8_t* Data, std::size_t Size) {
    constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return Size >= 8 && std::equal(signature, signature + 8, Data);
}

// Reads a whole PNG file held in memory: every colour type and depth, interlaced or not, 16-bit
// channels scaled to 8. Nothing is allocated for the pixels before the picture's size is checked
// against the budget of kMaxPicturePixels ("PNG of 100000 × 100000 pixels, above the limit of
// 67108864 pixels") and against what its compressed data can hold; chunks must fit in the file
// before libpng reads them. Faults are EInvalidGraphic saying what is wrong.
TPngContent ReadPng(const std::uint8_t* Data, std::size_t Size);

} // namespace tav
