// The headless backend's screen: one buffer of pixels that windows are shown on in their
// stacking order and that pixels can be copied onto directly, as onto the desktop's device
// context. What it holds is what a person would see; tests and recordings read it.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tav {

// One window as the screen sees it: where it may show and where its pixels start.
struct ScreenLayer {
    // The window.
    HWND Window = 0;
    TRect Visible;     // screen coordinates, already clipped to its parents
    PixelPoint Origin; // screen position of the pixels' top-left corner
    // The window's pixels.
    ConstPixelView Pixels;
};

class VirtualScreen {
public:
    // `bounds`: the part of screen coordinates that it shows (every monitor); its top-left
    // corner may lie at negative coordinates.
    VirtualScreen(const TRect& bounds, std::uint32_t desktopColour);

    // Screen coordinates of the pixels' top-left corner and of the whole picture.
    const TRect& Bounds() const { return bounds_; }
    // Pixel (0, 0) is the top-left corner of Bounds().
    const PixelBuffer& Pixels() const { return pixels_; }
    // The pixel at a point in screen coordinates, which must lie inside Bounds().
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pixels_.At(x - bounds_.Left, y - bounds_.Top);
    }
    // How many updates reached the screen: each Show and each Copy is one.
    std::uint64_t Updates() const { return updates_; }

    // Shows `areas` (the layer's own coordinates, from its pixels' top-left corner) of layer
    // `index` where no layer in front covers them, as one update.
    void Show(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
              std::span<const TRect> areas);
    // Repaints `area` from the layers (the desktop where none is), as after a window left it.
    void Recompose(const std::vector<ScreenLayer>& frontToBack, const TRect& area);
    // Copies over everything, clipped to the screen.
    void Copy(const ConstPixelView& pixels, std::int32_t x, std::int32_t y);

private:
    // One area of Show, in screen coordinates; whether any pixel of it was shown.
    bool ShowArea(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
                  const TRect& area);

    TRect bounds_;
    PixelBuffer pixels_;
    std::uint32_t desktopColour_;
    std::uint64_t updates_ = 0;
};

} // namespace tav
