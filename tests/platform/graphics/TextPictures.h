// Small test pictures written as rows of text, one character per pixel. Colour pictures use
// the legend below; monochrome pictures use '1' for white and '0' for black.
#pragma once

#include "tavistel/platform/graphics/Bitmap.h"

#include <string>
#include <vector>

namespace tav {

using TTextPicture = std::vector<std::string>;

// '.' black, 'W' white, 'R' red, 'G' lime, 'B' blue, 'Y' yellow, 'C' aqua, 'M' fuchsia,
// 'g' grey, 'n' navy. Other colours read back as '?'.
TColor LegendColor(char Symbol);

// Sizes Bitmap to the picture and sets its pixels (as bits when Bitmap is monochrome).
void Paint(TBitmap& Bitmap, const TTextPicture& Picture);
TTextPicture Text(const TBitmap& Bitmap);

} // namespace tav
