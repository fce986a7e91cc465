// The first icon of the running program's file, as ExtractIcon hands it out to the display
// settings: drawn with DrawIconEx, or with its pixels, alpha and transparency mask read back.
#pragma once

#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/platform/seam/Types.h"

namespace tav {

// Empty when the program file has no icon.
IconImage ReadProgramIcon();
// Draws it stretched over `where` of `dc` with the normal flags; false when there is none.
bool DrawProgramIconOn(::HDC dc, const TRect& where);

} // namespace tav
