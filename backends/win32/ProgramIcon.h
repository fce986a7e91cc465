// The first icon of the running program's file, as ExtractIcon hands it out to the display
// settings, with its pixels and transparency mask read back.
#pragma once

#include "platform/seam/Types.h"

namespace tav {

// Empty when the program file has no icon.
IconImage ReadProgramIcon();

} // namespace tav
