#include "tavistel/backends/headless/VirtualScreen.h"

#include <algorithm>

namespace tav {

namespace {

std::uint32_t LayerPixel(const ScreenLayer& layer, std::int32_t x, std::int32_t y) {
    return layer.Pixels.Row(y - layer.Origin.Y)[x - layer.Origin.X];
}

// The layer pixels can only come from inside its own pixels.
TRect Drawable(const ScreenLayer& layer) {
    return layer.Visible.Intersect({layer.Origin.X, layer.Origin.Y,
                                    layer.Origin.X + layer.Pixels.Width,
                                    layer.Origin.Y + layer.Pixels.Height});
}

} // namespace

VirtualScreen::VirtualScreen(const TRect& bounds, std::uint32_t desktopColour)
    : bounds_(bounds), pixels_(bounds.Width(), bounds.Height(), desktopColour),
      desktopColour_(desktopColour) {}

void VirtualScreen::Show(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
                         std::span<const TRect> areas) {
    if (index >= frontToBack.size()) return;
    const PixelPoint origin = frontToBack[index].Origin;
    bool shown = false;
    for (const TRect& area : areas)
        shown = ShowArea(frontToBack, index, area.Offset(origin.X, origin.Y)) || shown;
    if (shown) ++updates_;
}

bool VirtualScreen::ShowArea(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
                             const TRect& area) {
    const ScreenLayer& layer = frontToBack[index];
    const TRect target = area.Intersect(Drawable(layer)).Intersect(bounds_);
    if (target.Empty()) return false;
    std::vector<TRect> covers;
    for (std::size_t i = 0; i < index; ++i) {
        const TRect cover = frontToBack[i].Visible.Intersect(target);
        if (!cover.Empty()) covers.push_back(cover);
    }
    const PixelView screen = pixels_.View();
    for (std::int32_t y = target.Top; y < target.Bottom; ++y) {
        std::uint32_t* row = screen.Row(y - bounds_.Top);
        const std::uint32_t* from = layer.Pixels.Row(y - layer.Origin.Y);
        const std::int32_t shift = layer.Origin.X;
        if (covers.empty()) {
            std::copy(from + (target.Left - shift), from + (target.Right - shift),
                      row + (target.Left - bounds_.Left));
            continue;
        }
        for (std::int32_t x = target.Left; x < target.Right; ++x) {
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const TRect& c) { return c.Contains(x, y); });
            if (!covered) row[x - bounds_.Left] = from[x - shift];
        }
    }
    return true;
}

void VirtualScreen::Recompose(const std::vector<ScreenLayer>& frontToBack, const TRect& area) {
    const TRect target = area.Intersect(bounds_);
    if (target.Empty()) return;
    const PixelView screen = pixels_.View();
    for (std::int32_t y = target.Top; y < target.Bottom; ++y) {
        std::uint32_t* row = screen.Row(y - bounds_.Top);
        for (std::int32_t x = target.Left; x < target.Right; ++x) {
            std::uint32_t& pixel = row[x - bounds_.Left];
            pixel = desktopColour_;
            for (const ScreenLayer& layer : frontToBack) {
                if (!layer.Visible.Contains(x, y)) continue;
                if (Drawable(layer).Contains(x, y)) pixel = LayerPixel(layer, x, y);
                break;
            }
        }
    }
}

void VirtualScreen::Copy(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    ++updates_;
    CopyPixels(pixels, pixels_.View(), x - bounds_.Left, y - bounds_.Top);
}

} // namespace tav
