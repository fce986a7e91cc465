// Drawing an icon as the system does (DrawIconEx with the normal flags): each target pixel is
// ANDed with the icon's mask and then XORed with its picture, so that a transparent pixel keeps
// what was there and an opaque one takes the icon's colour; an icon with an alpha channel is
// blended over what was there instead (the system's rounding may differ by one level).
#pragma once

#include "tavistel/platform/seam/Types.h"

namespace tav {

// Draws `icon` stretched over `where` of `target` (the nearest icon pixel for each target
// pixel), clipped to the target. An empty icon or area draws nothing.
void DrawIconImage(const IconImage& icon, const PixelView& target, const TRect& where);

} // namespace tav
