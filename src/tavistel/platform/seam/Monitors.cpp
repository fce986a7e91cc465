#include "tavistel/platform/seam/Monitors.h"

#include "tavistel/platform/seam/Backend.h"

#include <algorithm>

namespace tav {

std::vector<Monitor> Backend::Monitors() {
    const PixelSize size = ScreenSize();
    return {Monitor{{0, 0, size.Width, size.Height}, true, kDefaultDpi}};
}

TRect DesktopBounds(const std::vector<Monitor>& monitors) {
    TRect desktop;
    for (const Monitor& monitor : monitors) desktop = desktop.Union(monitor.Bounds);
    return desktop;
}

const Monitor& PrimaryOf(const std::vector<Monitor>& monitors) {
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const Monitor& monitor) { return monitor.Primary; });
    return primary != monitors.end() ? *primary : monitors.front();
}

const Monitor& MonitorOf(const std::vector<Monitor>& monitors, const TRect& area) {
    const Monitor* best = &PrimaryOf(monitors);
    std::int64_t bestArea = 0;
    for (const Monitor& monitor : monitors) {
        const TRect common = monitor.Bounds.Intersect(area);
        const std::int64_t size =
            common.Empty() ? 0 : std::int64_t{common.Width()} * common.Height();
        if (size > bestArea) {
            best = &monitor;
            bestArea = size;
        }
    }
    return *best;
}

void KeepOnePrimary(std::vector<Monitor>& monitors) {
    if (monitors.empty()) return;
    const Monitor* primary = &PrimaryOf(monitors);
    for (Monitor& monitor : monitors) monitor.Primary = &monitor == primary;
}

} // namespace tav
