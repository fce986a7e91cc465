// TScreen: the screen the program runs on (its monitors, the desktop that they make up), and
// the cursor for the whole application.
#pragma once

#include "tavistel/platform/classes/Object.h"
#include "tavistel/platform/graphics/Rect.h"

#include <cstdint>
#include <vector>

namespace tav {

class Backend;

// A cursor of the application: crDefault, crNone or crArrow.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0; // each window's own cursor
inline constexpr TCursor crNone = -1;   // no cursor over the program's windows
// The standard arrow.
inline constexpr TCursor crArrow = -2;

// One monitor, in screen coordinates.
struct TMonitor {
    // The monitor's rectangle.
    TRect BoundsRect;
    // Whether it is the primary monitor.
    bool Primary = false;
    // Its density.
    std::int32_t PixelsPerInch = 96;
};

class TScreen : public TObject {
public:
    // The screen of System; the application makes it.
    explicit TScreen(Backend& System) : system_(System) {}

    std::string_view ClassName() const override { return "TScreen"; }

    // The size of the screen at (0, 0) of screen coordinates (on Windows the primary monitor).
    std::int32_t Width() const;
    // The height of that screen.
    std::int32_t Height() const;

    // As the system reports them now: never empty, exactly one of them the primary.
    std::vector<TMonitor> Monitors() const;
    // The primary monitor.
    TMonitor PrimaryMonitor() const;
    // The monitor that holds the largest part of `R` (screen coordinates); the primary when
    // `R` lies on none.
    TMonitor MonitorOf(const TRect& R) const;
    // The smallest rectangle that holds every monitor (the virtual screen).
    TRect DesktopRect() const;

    // crNone hides the cursor over every window of the program until another cursor is set;
    // every other cursor shows each window's own.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);

private:
    Backend& system_;
    TCursor cursor_ = crDefault;
};

// The application's screen object, while an application exists.
extern TScreen* Screen;

} // namespace tav
