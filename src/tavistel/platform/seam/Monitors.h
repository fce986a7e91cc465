// What the code above the seam works out from the list of monitors.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <vector>

namespace tav {

// The density that a monitor has when the system says nothing else.
inline constexpr std::int32_t kDefaultDpi = 96;

// The smallest rectangle that holds every monitor: the virtual screen.
TRect DesktopBounds(const std::vector<Monitor>& monitors);

// The primary monitor of a list that is not empty; the first one when none is marked.
const Monitor& PrimaryOf(const std::vector<Monitor>& monitors);

// The monitor that holds the largest part of `area`; the primary when `area` lies on none.
const Monitor& MonitorOf(const std::vector<Monitor>& monitors, const TRect& area);

// Leaves exactly one monitor marked as the primary: the first one marked, or else the first.
void KeepOnePrimary(std::vector<Monitor>& monitors);

} // namespace tav
