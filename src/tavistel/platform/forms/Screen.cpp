#include "tavistel/platform/forms/Screen.h"

#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Monitors.h"

namespace tav {

namespace {

TMonitor FromSeam(const Monitor& monitor) {
    return {monitor.Bounds, monitor.Primary, monitor.Dpi};
}

} // namespace

TScreen* Screen = nullptr;

std::int32_t TScreen::Width() const {
    return system_.ScreenSize().Width;
}

std::int32_t TScreen::Height() const {
    return system_.ScreenSize().Height;
}

std::vector<TMonitor> TScreen::Monitors() const {
    std::vector<TMonitor> monitors;
    for (const Monitor& monitor : system_.Monitors()) monitors.push_back(FromSeam(monitor));
    return monitors;
}

TMonitor TScreen::PrimaryMonitor() const {
    return FromSeam(PrimaryOf(system_.Monitors()));
}

TMonitor TScreen::MonitorOf(const TRect& R) const {
    return FromSeam(tav::MonitorOf(system_.Monitors(), {R.Left, R.Top, R.Right, R.Bottom}));
}

TRect TScreen::DesktopRect() const {
    return DesktopBounds(system_.Monitors());
}

void TScreen::SetCursor(TCursor Value) {
    if (Value == cursor_) return;
    const bool wasEmpty = cursor_ == crNone;
    cursor_ = Value;
    if ((Value == crNone) != wasEmpty) system_.SetEmptyCursor(Value == crNone);
}

} // namespace tav
