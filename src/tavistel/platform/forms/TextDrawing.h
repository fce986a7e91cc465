// Captions on canvases: the seam's font rasteriser draws them, where the backend has one.
// Without an application object text measures 0 by 0 and draws nothing.
#pragma once

#include "tavistel/platform/forms/ControlTypes.h"
#include "tavistel/platform/forms/Font.h"
#include "tavistel/platform/graphics/Canvas.h"

#include <string_view>

namespace tav {

// The width and height of one line of Text in Font.
TPoint TextExtent(const TFont& Font, std::string_view Text);
// Draws one line of Text with its top-left at (X, Y), clipped to the canvas's clip
// rectangle, in Color; the canvas hears of the change as of any drawing.
void TextOut(TCanvas& Canvas, int X, int Y, std::string_view Text, const TFont& Font, TColor Color);

} // namespace tav
