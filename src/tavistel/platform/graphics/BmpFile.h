// Windows BMP files: the reader of every common variant and the writer of the bitmap's own
// stored format.
#pragma once

#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/BitmapImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tav {

struct TBmpContent {
    std::shared_ptr<TBitmapImage> Image;
    TStoredFormat Format;
};

// Reads a whole BMP file held in memory: the "BM" file header; a 12-byte core header or a
// 40-, 52-, 56-, 108- or 124-byte info header; 1, 4, 8, 24 or 32 bits per pixel; uncompressed,
// RLE8, RLE4, or bit fields for 32 bits; rows bottom-up or top-down. The colour table's size is
// the colours-used field or, when that is 0, 2 to the power of the depth (up to 8 bits).
// Pixels follow the colour table, or start at the file's pixel offset when that lies past the
// table and the file holds the pixels there.
//
// A file that is not a bitmap, has an unknown header, impossible dimensions, depth,
// compression or colour table, or less pixel data than its header claims fails with
// EInvalidGraphic; headers cut short fail with EReadError. Nothing is allocated before the
// claimed size is checked against Size (RLE pictures may claim at most 128 pixels per byte)
// and against the budget of kMaxPicturePixels ("Bitmap image is too large: ...").
// A 1-bit file whose palette is black then white gives a monochrome image.
TBmpContent ReadBmp(const std::uint8_t* Data, std::size_t Size);

// Writes a BMP file with a 40-byte info header, uncompressed, bottom row first, in Format's
// pixel format (monochrome images: 1 bit with a black and white table).
void WriteBmp(TStream& Stream, const TBitmapImage& Image, const TStoredFormat& Format);

} // namespace tav
