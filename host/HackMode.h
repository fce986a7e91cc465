// XScreenSaver's display mode on Linux: the run mode's picture drawn into a window that another
// program owns (XScreenSaver's, or its settings dialog's preview), at that window's size,
// until a signal ends the program or the window goes.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <ostream>

namespace tav {

class Backend;

// Draws into `Window`, or into the desktop's own window (X's root) when it is 0, with the frame
// rate in a corner when `ShowFps`. Returns the exit code: 0 when the run ended, 1 after saying
// on `Errors` why the window cannot be drawn into.
int RunHackMode(Backend& System, HWND Window, std::ostream& Errors, bool ShowFps = false);

} // namespace tav
