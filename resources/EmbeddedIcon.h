// The program's icon compiled into the program, for the window systems that keep no icon in
// the program file (X11, headless runs). Windows takes the icon of the program file instead.
#pragma once

#include "tavistel/platform/seam/Types.h"

namespace tav {

// The 32 x 32 icon: icon.bmp with its white surround as the transparent part.
IconImage EmbeddedProgramIcon();

} // namespace tav
