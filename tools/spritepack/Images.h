// Pictures on disk for spritepack: read through the platform's bitmap (BMP and PNG), written as
// BMP by the bitmap or as PNG through libpng.
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"

#include <string>

namespace tav::spritepack {

// Reads a .png or .bmp file (by its extension, letter case aside) into a colour bitmap, a PNG
// with its alpha. Faults are tools::EFileError naming the file once.
void LoadImage(const std::string& Path, TBitmap& Picture);
// Writes Picture as a .png or .bmp file, whole or not at all. In a PNG, pixels of
// Transparent are written fully transparent when MarkTransparent is set.
void SaveImage(const std::string& Path, const TBitmap& Picture, TColor Transparent,
               bool MarkTransparent);

// Whether Path ends in .png or .bmp.
bool IsImagePath(const std::string& Path);

} // namespace tav::spritepack
