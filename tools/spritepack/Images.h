// Pictures on disk for spritepack: BMP through the platform's bitmap, PNG through libpng.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <stdexcept>
#include <string>

namespace tav::spritepack {

// A fault of a picture file: the message names the file.
class EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a .png or .bmp file (by its extension, letter case aside) into a colour bitmap. PNG
// pixels that are more than half transparent take the pixel of Transparent.
void LoadImage(const std::string& Path, TColor Transparent, TBitmap& Picture);
// Writes Picture as a .png or .bmp file. In a PNG, pixels of Transparent are written fully
// transparent when MarkTransparent is set.
void SaveImage(const std::string& Path, const TBitmap& Picture, TColor Transparent,
               bool MarkTransparent);

// Whether Path ends in .png or .bmp.
bool IsImagePath(const std::string& Path);

} // namespace tav::spritepack
