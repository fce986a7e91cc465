/*
 * Supplies fixed palettes for the low-colour pixel formats and maps pixels to the nearest entry of
 * a given palette. TPaletteMatcher remembers each answer in known_, so a colour is searched for
 * once; IndexOf therefore changes the matcher.
 */
#include "tavistel/platform/graphics/Palettes.h"

#include <array>

namespace tav {

namespace {

constexpr std::array<std::uint32_t, 16> kStandardColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int Channel(std::uint32_t Pixel, int Shift) {
    return static_cast<int>((Pixel >> Shift) & 0xFF);
}

int SquaredDistance(std::uint32_t A, std::uint32_t B) {
    int total = 0;
    for (int shift : {0, 8, 16}) {
        int d = Channel(A, shift) - Channel(B, shift);
        total += d * d;
    }
    return total;
}

} // namespace

std::vector<std::uint32_t> StandardPalette(TPixelFormat Format) {
    switch (Format) {
    case pf1bit:
        return {0x000000, 0xFFFFFF};
    case pf4bit:
        return {kStandardColors.begin(), kStandardColors.end()};
    case pf8bit: {
        std::vector<std::uint32_t> palette(kStandardColors.begin(), kStandardColors.end());
        // Six levels a channel, 0 to 255 in steps of 51, give 216 colours after the 16 standard
        // ones, 232 in all.
        for (std::uint32_t r = 0; r < 6; ++r)
            for (std::uint32_t g = 0; g < 6; ++g)
                for (std::uint32_t b = 0; b < 6; ++b)
                    palette.push_back((r * 51) << 16 | (g * 51) << 8 | b * 51);
        // The last 24 entries are greys from 8 to 238 (8 + 23 * 10).
        for (std::uint32_t i = 0; palette.size() < 256; ++i) {
            std::uint32_t grey = 8 + i * 10;
            palette.push_back(grey << 16 | grey << 8 | grey);
        }
        return palette;
    }
    case pf24bit:
    case pf32bit:
        break;
    }
    return {};
}

TPaletteMatcher::TPaletteMatcher(const std::vector<std::uint32_t>& Palette) : palette_(Palette) {
    // Runs backwards so that the lowest index of a repeated colour is stored last and wins: black,
    // at 0 and 16 of the 8-bit palette, gives 0.
    for (std::size_t i = palette_.size(); i-- > 0;)
        known_[palette_[i]] = static_cast<std::uint8_t>(i);
}

std::uint8_t TPaletteMatcher::IndexOf(std::uint32_t Pixel) {
    auto found = known_.find(Pixel);
    if (found != known_.end()) return found->second;
    std::size_t best = 0;
    // An empty palette is measured as if it held black, and the answer is index 0.
    int bestDistance = SquaredDistance(Pixel, palette_.empty() ? 0 : palette_[0]);
    for (std::size_t i = 1; i < palette_.size(); ++i) {
        int d = SquaredDistance(Pixel, palette_[i]);
        // Strictly less, so the first of equally near entries stays.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    auto index = static_cast<std::uint8_t>(best);
    known_.emplace(Pixel, index);
    return index;
}

} // namespace tav
