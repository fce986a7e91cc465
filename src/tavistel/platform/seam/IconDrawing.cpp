#include "tavistel/platform/seam/IconDrawing.h"

#include "tavistel/platform/seam/Backend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tav {

namespace {

bool HasAlpha(const IconImage& icon) {
    return std::any_of(icon.Pixels.begin(), icon.Pixels.end(),
                       [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
}

// `pixel` (0xAARRGGBB) over `ground`, each channel rounded to the nearest level.
std::uint32_t Blend(std::uint32_t ground, std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    std::uint32_t blended = 0;
    for (const int shift : {0, 8, 16}) {
        const std::uint32_t over = (pixel >> shift) & 0xFF;
        const std::uint32_t under = (ground >> shift) & 0xFF;
        blended |= (over * alpha + under * (255 - alpha) + 127) / 255 << shift;
    }
    return blended;
}

} // namespace

void DrawIconImage(const IconImage& icon, const PixelView& target, const TRect& where) {
    const std::size_t count = static_cast<std::size_t>(std::max(icon.Width, 0)) *
                              static_cast<std::size_t>(std::max(icon.Height, 0));
    if (count == 0 || icon.Pixels.size() != count || icon.Mask.size() != count || where.Empty())
        return;
    const TRect visible = where.Intersect({0, 0, target.Width, target.Height});
    if (visible.Empty()) return;
    const bool blended = HasAlpha(icon);
    const std::int64_t width = std::int64_t{where.Right} - where.Left;
    const std::int64_t height = std::int64_t{where.Bottom} - where.Top;
    for (std::int32_t y = visible.Top; y < visible.Bottom; ++y) {
        const auto sourceY =
            static_cast<std::size_t>((std::int64_t{y} - where.Top) * icon.Height / height);
        const std::size_t rowStart = sourceY * static_cast<std::size_t>(icon.Width);
        std::uint32_t* row = target.Row(y);
        for (std::int32_t x = visible.Left; x < visible.Right; ++x) {
            const auto sourceX =
                static_cast<std::size_t>((std::int64_t{x} - where.Left) * icon.Width / width);
            const std::size_t at = rowStart + sourceX;
            if (blended) {
                row[x] = Blend(row[x], icon.Pixels[at]);
                continue;
            }
            const std::uint32_t keep = icon.Mask[at] != 0 ? 0x00FFFFFFu : 0u;
            row[x] = ((row[x] & keep) ^ icon.Pixels[at]) & 0x00FFFFFFu;
        }
    }
}

bool Backend::DrawProgramIcon(HWND window, const TRect& where) {
    const IconImage icon = ProgramIcon();
    const PixelView store = BackingStore(window);
    if (icon.Pixels.empty() || store.Pixels == nullptr) return false;
    DrawIconImage(icon, store, where);
    return true;
}

} // namespace tav
