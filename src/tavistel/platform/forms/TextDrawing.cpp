#include "tavistel/platform/forms/TextDrawing.h"

#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/seam/Backend.h"

#include <algorithm>

namespace tav {

TPoint TextExtent(const TFont& Font, std::string_view Text) {
    if (!Application || Text.empty()) return {};
    const PixelSize size =
        Application->System().MeasureTextLine(Text, Font.Name(), Font.PixelHeight());
    return {size.Width, size.Height};
}

void TextOut(TCanvas& Canvas, int X, int Y, std::string_view Text, const TFont& Font,
             TColor Color) {
    TBitmap& target = Canvas.Target();
    if (!Application || Text.empty() || target.Empty() || target.Monochrome()) return;
    const TPoint extent = TextExtent(Font, Text);
    TRect area;
    if (!IntersectRect(area, Rect(X, Y, X + extent.X, Y + extent.Y), Canvas.ClipRect())) return;
    const PixelView pixels{target.MutablePixelRow(0), target.Width(), target.Height(),
                           static_cast<std::int32_t>(target.PixelStride())};
    Application->System().DrawTextLine(pixels, {area.Left, area.Top, area.Right, area.Bottom}, X, Y,
                                       Text, Font.Name(), Font.PixelHeight(), ColorToPixel(Color));
    if (Canvas.OnChange) Canvas.OnChange(area);
    target.Changed();
}

} // namespace tav
