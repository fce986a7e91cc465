/*
 * Builds the monitor list from the first source that has an answer, each one reporting failure as
 * an empty list so that QueryMonitors can move on to the next. The list is then settled as a
 * whole: one primary is kept, and the density parsed from the resource string is written to every
 * monitor.
 */
#include "tavistel/backends/x11/X11Monitors.h"

#include "tavistel/platform/seam/Monitors.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <cmath>
#include <cstdlib>

namespace tav {

namespace {

// RandR numbers its own monitors (and the ones that `xrandr --setmonitor` defines) since 1.5.
constexpr int kMonitorsVersion = 105;

std::vector<Monitor> RandrMonitors(Display* display, Window root) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // The version is folded into one number, so 1.5 becomes 105 and 1.4, at 104, is turned down.
    if (XRRQueryExtension(display, &eventBase, &errorBase) == 0 ||
        XRRQueryVersion(display, &major, &minor) == 0 || major * 100 + minor < kMonitorsVersion)
        return {};
    int count = 0;
    XRRMonitorInfo* found = XRRGetMonitors(display, root, True, &count);
    std::vector<Monitor> monitors;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = found[i];
        // Right and Bottom are one past the last pixel: x = 1920 with a width of 1280 ends at
        // 3200. The density of 0 holds the place until QueryMonitors fills it in.
        monitors.push_back({{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0, 0});
    }
    if (found != nullptr) XRRFreeMonitors(found);
    return monitors;
}

} // namespace

std::vector<TRect> XineramaScreens(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (XineramaQueryExtension(display, &eventBase, &errorBase) == 0 ||
        XineramaIsActive(display) == 0)
        return {};
    int count = 0;
    XineramaScreenInfo* found = XineramaQueryScreens(display, &count);
    std::vector<TRect> screens;
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& s = found[i];
        screens.push_back({s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
    }
    if (found != nullptr) XFree(found);
    return screens;
}

std::vector<Monitor> QueryMonitors(Display* display, int screen) {
    std::vector<Monitor> monitors = RandrMonitors(display, XRootWindow(display, screen));
    if (monitors.empty())
        for (const TRect& bounds : XineramaScreens(display)) monitors.push_back({bounds, false, 0});
    // After this the list has at least one entry, whatever the extensions said.
    if (monitors.empty())
        monitors.push_back(
            {{0, 0, XDisplayWidth(display, screen), XDisplayHeight(display, screen)}, true, 0});
    KeepOnePrimary(monitors);
    const std::int32_t dpi = XftDpi(XResourceManagerString(display));
    for (Monitor& monitor : monitors) monitor.Dpi = dpi;
    return monitors;
}

std::int32_t XftDpi(const char* resources) {
    if (resources == nullptr) return kDefaultDpi;
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return kDefaultDpi;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    // The value's text belongs to the database, so it is parsed before the database is destroyed.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
    XrmDestroyDatabase(database);
    // The range is tested before rounding, so text (read as 0), NaN and huge numbers fall back to
    // the default, while 119.6 gives 120.
    return dpi >= 1 && dpi < 1e6 ? static_cast<std::int32_t>(std::lround(dpi)) : kDefaultDpi;
}

} // namespace tav
