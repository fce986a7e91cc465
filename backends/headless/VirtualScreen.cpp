/*
 * Keeps the picture of a desktop built from overlapping layers, listed front to back in screen
 * coordinates. Show puts one layer's pixels on the screen where no layer in front covers them, and
 * Recompose works an area out afresh from all layers and the desktop colour. Copy writes pixels
 * directly, without regard to layers. All three draw into the same buffer, but only Show and Copy
 * add to updates_.
 */
#include "backends/headless/VirtualScreen.h"

#include <algorithm>

namespace tav {

namespace {

// Turns screen coordinates into the layer's own. The point must lie inside Drawable(layer), as
// nothing is checked here.
std::uint32_t LayerPixel(const ScreenLayer& layer, std::int32_t x, std::int32_t y) {
    return layer.Pixels.Row(y - layer.Origin.Y)[x - layer.Origin.X];
}

// The layer pixels can only come from inside its own pixels.
PixelRect Drawable(const ScreenLayer& layer) {
    return layer.Visible.Intersect({layer.Origin.X, layer.Origin.Y,
                                    layer.Origin.X + layer.Pixels.Width,
                                    layer.Origin.Y + layer.Pixels.Height});
}

} // namespace

VirtualScreen::VirtualScreen(PixelSize size, std::uint32_t desktopColour)
    : pixels_(size.Width, size.Height, desktopColour), desktopColour_(desktopColour) {}

void VirtualScreen::Show(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
                         const PixelRect& area) {
    if (index >= frontToBack.size()) return;
    const ScreenLayer& layer = frontToBack[index];
    const PixelRect target = area.Intersect(Drawable(layer)).Intersect(Bounds());
    if (target.Empty()) return;
    // Counted as soon as the clipped area is not empty, even if layers in front turn out to hide
    // all of it.
    ++updates_;
    std::vector<PixelRect> covers;
    for (std::size_t i = 0; i < index; ++i) {
        // Clipping to the target keeps only the layers that matter to this call. A cover is the
        // whole Visible rectangle, including any part for which that layer has no pixels.
        const PixelRect cover = frontToBack[i].Visible.Intersect(target);
        if (!cover.Empty()) covers.push_back(cover);
    }
    const PixelView screen = pixels_.View();
    for (std::int32_t y = target.Top; y < target.Bottom; ++y) {
        std::uint32_t* row = screen.Row(y);
        const std::uint32_t* from = layer.Pixels.Row(y - layer.Origin.Y);
        const std::int32_t shift = layer.Origin.X;
        if (covers.empty()) {
            // With nothing in front, whole rows can be copied. For a layer at X = 100 and a target
            // starting at 120, reading starts at its column 20.
            std::copy(from + (target.Left - shift), from + (target.Right - shift),
                      row + target.Left);
            continue;
        }
        for (std::int32_t x = target.Left; x < target.Right; ++x) {
            const bool covered = std::any_of(covers.begin(), covers.end(), [&](const PixelRect& c) {
                return c.Contains({x, y});
            });
            if (!covered) row[x] = from[x - shift];
        }
    }
}

void VirtualScreen::Recompose(const std::vector<ScreenLayer>& frontToBack, const PixelRect& area) {
    const PixelRect target = area.Intersect(Bounds());
    if (target.Empty()) return;
    const PixelView screen = pixels_.View();
    for (std::int32_t y = target.Top; y < target.Bottom; ++y) {
        std::uint32_t* row = screen.Row(y);
        for (std::int32_t x = target.Left; x < target.Right; ++x) {
            row[x] = desktopColour_;
            for (const ScreenLayer& layer : frontToBack) {
                if (!layer.Visible.Contains({x, y})) continue;
                if (Drawable(layer).Contains({x, y})) row[x] = LayerPixel(layer, x, y);
                // The frontmost visible layer settles the pixel even where it has no pixels of its
                // own; the desktop colour then stays, not the layer behind.
                break;
            }
        }
    }
}

void VirtualScreen::Copy(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    ++updates_;
    CopyPixels(pixels, pixels_.View(), x, y);
}

} // namespace tav
