// The monitors of an X screen and their density: RandR's monitors where the server has
// RandR 1.5, else Xinerama's screens, else the whole root window; the density of all of them
// is the Xft.dpi resource (the one setting that X desktops share), 96 where it is not set.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <vector>

struct _XDisplay; // Xlib's Display

namespace tav {

// Every monitor with its density; exactly one of them is the primary (RandR's primary, or
// else the first).
std::vector<Monitor> QueryMonitors(_XDisplay* display, int screen);

// Xinerama's screens in its order, the one that window managers number monitors by; empty
// when the server does not have it active.
std::vector<TRect> XineramaScreens(_XDisplay* display);

// Xft.dpi in a resource manager string ("Xft.dpi:\t192\n..."), to the nearest whole number;
// 96 when it is missing, not a number or not positive.
std::int32_t XftDpi(const char* resources);

} // namespace tav
