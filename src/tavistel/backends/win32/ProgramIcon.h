// The running program's first icon (group 1, which ExtractIcon finds at index 0), its largest
// image with its pixels, alpha and transparency mask read back: what the preview draws scaled
// down, as crisp as the system's stretching of its default image is not.
#pragma once

#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/platform/seam/Types.h"

namespace tav {

// Empty when the program file has no icon.
IconImage ReadProgramIcon();

} // namespace tav
