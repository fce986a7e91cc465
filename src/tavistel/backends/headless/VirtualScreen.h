// The headless backend's screen: windows shown on it in their stacking order, and pixels copied
// onto it directly, as onto the desktop's device context. What it holds is what a person would
// see; tests and recordings read it.
//
// It is kept in one of two ways. Kept as a picture of its own, every update copies into it, so
// that a test sees exactly what reached the screen and when: a pixel drawn into a window's
// surface shows only once the window presents it. Composed, it holds no picture: what is read
// is composed from the windows' surfaces and from what copies left on them, when it is read,
// and an update only notes where it covers those copies. The program's own runs (recordings,
// the screenshot) and the benchmarks read the screen between updates, when everything drawn has
// been presented, and so see the same pixels either way without a second copy of every window.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <functional>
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

// The shown windows, front to back.
using ScreenLayers = std::function<std::vector<ScreenLayer>()>;

class VirtualScreen {
public:
    // `bounds`: the part of screen coordinates that it shows (every monitor); its top-left
    // corner may lie at negative coordinates. Without a picture of its own, `layers` tells what
    // to compose when the screen is read.
    VirtualScreen(const TRect& bounds, std::uint32_t desktopColour, bool keepPicture,
                  ScreenLayers layers);

    // Screen coordinates of the pixels' top-left corner and of the whole picture.
    const TRect& Bounds() const { return bounds_; }
    // The whole picture; pixel (0, 0) is the top-left corner of Bounds(). Composed, it is made
    // anew by each call and stays as it was until the next.
    const PixelBuffer& Pixels() const;
    // Row `y` of the picture (0: the top of Bounds()) into `row`, Bounds().Width() pixels:
    // composed, without composing the rest.
    void ReadRow(std::int32_t y, std::uint32_t* row) const;
    // The pixel at a point in screen coordinates, which must lie inside Bounds().
    std::uint32_t At(std::int32_t x, std::int32_t y) const;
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
    // Pixels copied onto a composed screen, and the parts of them that still show.
    struct Copied {
        TRect Bounds; // screen coordinates
        PixelBuffer Pixels;
        std::vector<TRect> Showing;
    };

    // Draws `area` (screen coordinates) of the layers and the copies into `target`, whose
    // pixel (0, 0) is the top-left corner of Bounds().
    void ComposeInto(const PixelView& target, const std::vector<ScreenLayer>& frontToBack,
                     const TRect& area) const;
    // Whatever was copied stops showing inside `area`.
    void Uncover(const TRect& area);

    TRect bounds_;
    std::uint32_t desktopColour_;
    bool keepPicture_;
    ScreenLayers layers_;
    mutable PixelBuffer pixels_; // the picture kept, or the one composed last
    std::vector<Copied> copied_; // oldest first; only while composed
    std::uint64_t updates_ = 0;
};

} // namespace tav
