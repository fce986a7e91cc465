/*
 * Keeps the screen either as a picture that updates draw into, or as a list of copied pixels from
 * which, with the layers, the picture is composed on reading. Rectangle subtraction decides what
 * shows: Show cuts away the layers in front, ComposeInto finds the bare desktop with it, and
 * Uncover trims older copies. Both ways have to treat an update alike, so each change made to the
 * picture has its counterpart in what is done to the copies.
 */
#include "tavistel/backends/headless/VirtualScreen.h"

#include <algorithm>
#include <cstring>

namespace tav {

namespace {

// The layer's pixels can only come from inside its own pixels.
TRect Drawable(const ScreenLayer& layer) {
    // Visible may reach beyond the pixels; cutting it here keeps later row reads inside the
    // layer's memory.
    return layer.Visible.Intersect({layer.Origin.X, layer.Origin.Y,
                                    layer.Origin.X + layer.Pixels.Width,
                                    layer.Origin.Y + layer.Pixels.Height});
}

// Takes `cut` out of `rects`: what remains of each, as up to four rectangles around the cut.
void Subtract(std::vector<TRect>& rects, const TRect& cut) {
    std::vector<TRect> left;
    left.reserve(rects.size());
    for (const TRect& r : rects) {
        const TRect common = r.Intersect(cut);
        if (common.Empty()) {
            left.push_back(r);
            continue;
        }
        // Full-width strips above and below, then the sides between them, so the pieces never
        // overlap. Cutting {2,2,4,4} out of {0,0,10,10} leaves {0,0,10,2}, {0,4,10,10}, {0,2,2,4}
        // and {4,2,10,4}. Where the cut reaches an edge, the piece on that side is empty and is
        // dropped.
        const TRect pieces[] = {{r.Left, r.Top, r.Right, common.Top},
                                {r.Left, common.Bottom, r.Right, r.Bottom},
                                {r.Left, common.Top, common.Left, common.Bottom},
                                {common.Right, common.Top, r.Right, common.Bottom}};
        for (const TRect& piece : pieces)
            if (!piece.Empty()) left.push_back(piece);
    }
    rects.swap(left);
}

// Copies `area` (screen coordinates) of pixels whose top-left lies at `from` onto `target`,
// whose top-left lies at `to`.
void CopyArea(const ConstPixelView& source, PixelPoint from, const PixelView& target, PixelPoint to,
              const TRect& area) {
    // Nothing is clipped here: `area` must already lie inside both the source and the target.
    const std::size_t bytes = static_cast<std::size_t>(area.Width()) * sizeof(std::uint32_t);
    for (std::int32_t y = area.Top; y < area.Bottom; ++y)
        std::memcpy(target.Row(y - to.Y) + (area.Left - to.X),
                    source.Row(y - from.Y) + (area.Left - from.X), bytes);
}

void FillArea(const PixelView& target, PixelPoint to, const TRect& area, std::uint32_t colour) {
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
        std::uint32_t* row = target.Row(y - to.Y);
        std::fill(row + (area.Left - to.X), row + (area.Right - to.X), colour);
    }
}

} // namespace

VirtualScreen::VirtualScreen(const TRect& bounds, std::uint32_t desktopColour, bool keepPicture,
                             ScreenLayers layers)
    : bounds_(bounds), desktopColour_(desktopColour), keepPicture_(keepPicture),
      layers_(std::move(layers)) {
    // When composing, the buffer is left unallocated until Pixels() is first called.
    if (keepPicture_) pixels_ = PixelBuffer(bounds.Width(), bounds.Height(), desktopColour);
}

const PixelBuffer& VirtualScreen::Pixels() const {
    if (keepPicture_) return pixels_;
    // The buffer is reused between calls without clearing, because composing all of `bounds_`
    // paints every pixel, if only with the desktop colour.
    if (pixels_.Width() != bounds_.Width() || pixels_.Height() != bounds_.Height())
        pixels_ = PixelBuffer(bounds_.Width(), bounds_.Height(), desktopColour_);
    ComposeInto(pixels_.View(), layers_(), bounds_);
    return pixels_;
}

// `y` counts from the top of the picture, not in screen coordinates: with a Bounds().Top of -100,
// row 0 is screen row -100.
void VirtualScreen::ReadRow(std::int32_t y, std::uint32_t* row) const {
    if (keepPicture_) {
        std::copy_n(pixels_.View().Row(y), bounds_.Width(), row);
        return;
    }
    // Every row of this view is `row`.
    const PixelView into{row, bounds_.Width(), bounds_.Height(), 0};
    ComposeInto(into, layers_(),
                {bounds_.Left, bounds_.Top + y, bounds_.Right, bounds_.Top + y + 1});
}

// Composed, it finds the one pixel without drawing: copies first, as they lie over all layers,
// then the layers from the front, then the desktop. The order has to match what ComposeInto
// paints.
std::uint32_t VirtualScreen::At(std::int32_t x, std::int32_t y) const {
    if (keepPicture_) return pixels_.At(x - bounds_.Left, y - bounds_.Top);
    for (auto copy = copied_.rbegin(); copy != copied_.rend(); ++copy)
        for (const TRect& showing : copy->Showing)
            if (showing.Contains(x, y))
                return copy->Pixels.At(x - copy->Bounds.Left, y - copy->Bounds.Top);
    for (const ScreenLayer& layer : layers_()) {
        if (!layer.Visible.Contains(x, y)) continue;
        // A layer that shows here hides those behind it even where it has no pixels, so the search
        // ends with the desktop colour.
        if (!Drawable(layer).Contains(x, y)) break;
        return layer.Pixels.Row(y - layer.Origin.Y)[x - layer.Origin.X];
    }
    return desktopColour_;
}

void VirtualScreen::Show(const std::vector<ScreenLayer>& frontToBack, std::size_t index,
                         std::span<const TRect> areas) {
    if (index >= frontToBack.size()) return;
    const ScreenLayer& layer = frontToBack[index];
    bool shown = false;
    for (const TRect& area : areas) {
        // From the layer's coordinates to the screen's: {0,0,10,10} of a layer with its origin at
        // (100,50) becomes {100,50,110,60}.
        const TRect target = area.Offset(layer.Origin.X, layer.Origin.Y)
                                 .Intersect(Drawable(layer))
                                 .Intersect(bounds_);
        if (target.Empty()) continue;
        // Set before the layers in front are considered, so an update that is wholly covered still
        // counts, while one that falls off the screen does not.
        shown = true;
        std::vector<TRect> uncovered{target};
        // Layers before `index` are in front; what is left of the target after cutting out each of
        // them is what this layer can change.
        for (std::size_t i = 0; i < index; ++i) Subtract(uncovered, frontToBack[i].Visible);
        for (const TRect& part : uncovered) {
            if (keepPicture_)
                CopyArea(layer.Pixels, layer.Origin, pixels_.View(), {bounds_.Left, bounds_.Top},
                         part);
            else
                Uncover(part);
        }
    }
    if (shown) ++updates_;
}

void VirtualScreen::Recompose(const std::vector<ScreenLayer>& frontToBack, const TRect& area) {
    const TRect target = area.Intersect(bounds_);
    if (target.Empty()) return;
    // Copied pixels inside the area are lost either way: painted over in the kept picture, or cut
    // from the copies. The update count stays as it is.
    if (keepPicture_)
        ComposeInto(pixels_.View(), frontToBack, target);
    else
        Uncover(target);
}

void VirtualScreen::Copy(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    ++updates_;
    if (keepPicture_) {
        CopyPixels(pixels, pixels_.View(), x - bounds_.Left, y - bounds_.Top);
        return;
    }
    const TRect placed = TRect{x, y, x + pixels.Width, y + pixels.Height}.Intersect(bounds_);
    if (placed.Empty()) return;
    // Older copies give way to the new one, so the showing parts of different copies never
    // overlap, and repeated copies to one place do not pile up.
    Uncover(placed);
    // The copy owns its pixels, cut to the screen. With the screen's left edge at 0, a 20 pixel
    // wide source at x = -5 gets a buffer 15 wide and is placed in it at -5.
    Copied copy{placed, PixelBuffer(placed.Width(), placed.Height(), 0), {placed}};
    CopyPixels(pixels, copy.Pixels.View(), x - placed.Left, y - placed.Top);
    copied_.push_back(std::move(copy));
}

void VirtualScreen::ComposeInto(const PixelView& target,
                                const std::vector<ScreenLayer>& frontToBack,
                                const TRect& area) const {
    const PixelPoint to{bounds_.Left, bounds_.Top};
    // The desktop is painted only where no layer shows; places where a layer shows without pixels
    // are filled in the loop below.
    std::vector<TRect> desktop{area};
    for (const ScreenLayer& layer : frontToBack) Subtract(desktop, layer.Visible);
    for (const TRect& part : desktop) FillArea(target, to, part, desktopColour_);
    // Back to front, each layer over what lies behind it; where a layer shows but has no pixels
    // (beyond its store), the desktop colour.
    for (auto layer = frontToBack.rbegin(); layer != frontToBack.rend(); ++layer) {
        const TRect visible = layer->Visible.Intersect(area);
        if (visible.Empty()) continue;
        const TRect drawable = Drawable(*layer).Intersect(area);
        std::vector<TRect> bare{visible};
        Subtract(bare, drawable);
        for (const TRect& part : bare) FillArea(target, to, part, desktopColour_);
        if (!drawable.Empty()) CopyArea(layer->Pixels, layer->Origin, target, to, drawable);
    }
    // Copies come last, over every layer. Their showing parts do not overlap, so the order among
    // them does not matter.
    for (const Copied& copy : copied_)
        for (const TRect& showing : copy.Showing)
            if (const TRect part = showing.Intersect(area); !part.Empty())
                CopyArea(copy.Pixels.View(), {copy.Bounds.Left, copy.Bounds.Top}, target, to, part);
}

void VirtualScreen::Uncover(const TRect& area) {
    for (Copied& copy : copied_) Subtract(copy.Showing, area);
    // A copy with nothing left showing can never show again, so its pixels are freed.
    std::erase_if(copied_, [](const Copied& copy) { return copy.Showing.empty(); });
}

} // namespace tav
