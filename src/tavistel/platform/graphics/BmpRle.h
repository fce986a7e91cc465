// Run-length encoded BMP pixel data (RLE8 and RLE4).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav {

// Decodes RLE8 (BitsPerPixel 8) or RLE4 (4) data into Indices, which holds Width x Height
// palette indices, top row first. Runs start at the bottom row.
// Pixels past a row's end or above the top row are dropped, pixels that the data skips or
// never reaches keep their index, and data that ends without the end-of-bitmap mark ends the
// picture there.
void DecodeRle(const std::uint8_t* Data, std::size_t Size, int BitsPerPixel, int Width, int Height,
               std::uint8_t* Indices);

} // namespace tav
