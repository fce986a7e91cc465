// Drawing an icon as the system does (DrawIconEx with the normal flags): each target pixel is
// ANDed with the icon's mask and then XORed with its picture, so that a transparent pixel keeps
// what was there and an opaque one takes the icon's colour; an icon with an alpha channel is
// blended over what was there instead (the system's rounding may differ by one level).
#pragma once

#include "tavistel/platform/seam/Types.h"

namespace tav {

// Draws `icon` stretched over `where` of `target`, clipped to the target: each target pixel takes
// the nearest icon pixel, except where an icon with alpha is drawn smaller than it is: then each
// takes the average of the icon pixels under it, weighted by their alpha and the share of it
// that they cover, so that a large image drawn small stays crisp instead of breaking up. An
// empty icon or area draws nothing.
void DrawIconImage(const IconImage& icon, const PixelView& target, const TRect& where);

} // namespace tav
