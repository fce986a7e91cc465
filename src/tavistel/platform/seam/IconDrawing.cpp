#include "tavistel/platform/seam/IconDrawing.h"

#include "tavistel/platform/seam/Backend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// The icon pixels under one target pixel along one axis, and the share of the target pixel that
// each covers.
struct Share {
    std::size_t Source;
    double Weight;
};

// For each of `targetSize` target pixels, the shares of the `sourceSize` pixels under it.
std::vector<std::vector<Share>> Shares(std::int64_t sourceSize, std::int64_t targetSize) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / static_cast<double>(targetSize);
    for (std::int64_t i = 0; i < targetSize; ++i) {
        const double start = static_cast<double>(i) * step;
        const double end = start + step;
        for (auto source = static_cast<std::int64_t>(start);
             source < sourceSize && static_cast<double>(source) < end; ++source) {
            const double covered = std::min(end, static_cast<double>(source + 1)) -
                                   std::max(start, static_cast<double>(source));
            if (covered > 0)
                shares[static_cast<std::size_t>(i)].push_back(
                    {static_cast<std::size_t>(source), covered / step});
        }
    }
    return shares;
}

// An icon with alpha drawn smaller than it is: the icon pixels under each target pixel are
// averaged with their colours weighted by their alpha (premultiplied), and the average is
// blended over what was there.
void DrawShrunk(const IconImage& icon, const PixelView& target, const TRect& where,
                const TRect& visible) {
    const auto columns = Shares(icon.Width, std::int64_t{where.Right} - where.Left);
    const auto rows = Shares(icon.Height, std::int64_t{where.Bottom} - where.Top);
    for (std::int32_t y = visible.Top; y < visible.Bottom; ++y) {
        const auto& rowShares = rows[static_cast<std::size_t>(y - where.Top)];
        std::uint32_t* row = target.Row(y);
        for (std::int32_t x = visible.Left; x < visible.Right; ++x) {
            std::array<double, 4> sum{}; // alpha, then red, green and blue times alpha
            for (const Share& down : rowShares)
                for (const Share& across : columns[static_cast<std::size_t>(x - where.Left)]) {
                    const std::uint32_t pixel =
                        icon.Pixels[down.Source * static_cast<std::size_t>(icon.Width) +
                                    across.Source];
                    const double weight = down.Weight * across.Weight * (pixel >> 24);
                    sum[0] += weight;
                    sum[1] += weight * ((pixel >> 16) & 0xFF);
                    sum[2] += weight * ((pixel >> 8) & 0xFF);
                    sum[3] += weight * (pixel & 0xFF);
                }
            const double keep = 1.0 - sum[0] / 255.0;
            std::uint32_t blended = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const int shift = 16 - 8 * channel;
                const double under = static_cast<double>((row[x] >> shift) & 0xFF);
                const double value =
                    sum[static_cast<std::size_t>(channel) + 1] / 255.0 + under * keep;
                blended |= static_cast<std::uint32_t>(std::clamp(value + 0.5, 0.0, 255.0)) << shift;
            }
            row[x] = blended;
        }
    }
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
    if (blended && width < icon.Width && height < icon.Height) {
        DrawShrunk(icon, target, where, visible);
        return;
    }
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
