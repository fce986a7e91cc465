// Palettes of the palette formats: the standard palette of each depth, and the way changed
// pixels find their palette entry again when a bitmap is written.
#pragma once

#include "tavistel/platform/graphics/BitmapImage.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tav {

// Black and white for pf1bit, the sixteen standard colours for pf4bit, and for pf8bit those
// sixteen, a 6 x 6 x 6 colour cube and a ramp of greys. Empty for the true-colour formats.
std::vector<std::uint32_t> StandardPalette(TPixelFormat Format);

// Maps pixel words to palette indices: the first entry of exactly that colour, else the
// nearest entry by squared RGB distance (the first of equals). Answers are remembered.
class TPaletteMatcher {
public:
    explicit TPaletteMatcher(const std::vector<std::uint32_t>& Palette);
    std::uint8_t IndexOf(std::uint32_t Pixel);

private:
    const std::vector<std::uint32_t>& palette_;
    std::unordered_map<std::uint32_t, std::uint8_t> known_;
};

} // namespace tav
