// Pictures on disk for spritepack: BMP through the platform's bitmap, PNG through libpng.
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tav::spritepack {

// Reads a .png or .bmp file (by its extension, letter case aside) into a colour bitmap. PNG
// pixels that are more than half transparent take the pixel of Transparent. Faults are
// tools::EFileError naming the file once.
void LoadImage(const std::string& Path, TColor Transparent, TBitmap& Picture);
// Writes Picture as a .png or .bmp file, whole or not at all. In a PNG, pixels of
// Transparent are written fully transparent when MarkTransparent is set.
void SaveImage(const std::string& Path, const TBitmap& Picture, TColor Transparent,
               bool MarkTransparent);

// Decodes a PNG file held in memory, as LoadImage does. A picture may have at most 32767
// pixels a side (a frame's size is a 16-bit number) and kMaxPicturePixels in all, and no more
// pixels than its compressed data can hold; libpng's own limits cap its chunks. Nothing is
// allocated for the pixels before those checks. Faults are EInvalidGraphic saying what is
// wrong.
void ReadPng(const std::uint8_t* Data, std::size_t Size, TColor Transparent, TBitmap& Picture);

// Whether Path ends in .png or .bmp.
bool IsImagePath(const std::string& Path);

} // namespace tav::spritepack
