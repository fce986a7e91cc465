// Palette indices to pixels: the inner loop of decoding every palette picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

class TPaletteLookup {
public:
    // Entries past the 256th are never used; indices past the palette give black. The lookup
    // takes the way of the drawing level (RasterLevel.h) at the time it is made.
    explicit TPaletteLookup(const std::vector<std::uint32_t>& Palette);

    // Pixels[i] = the colour of Indices[i], for i < Count.
    void operator()(const std::uint8_t* Indices, std::uint32_t* Pixels, std::size_t Count) const;
    // The same, and Copy[i] = Indices[i]: a decoder that keeps the indices it read makes both
    // in one pass.
    void LookUpAndCopy(const std::uint8_t* Indices, std::uint8_t* Copy, std::uint32_t* Pixels,
                       std::size_t Count) const;

private:
    std::array<std::uint32_t, 256> colors_{};
    // Eight pixels a step into vector registers, at the SSE2 or the AVX2 level.
    bool sse2_ = false;
    bool avx2_ = false;
    // The blue, green and red bytes of the colours as three tables, for processors that look
    // up 64 bytes at once (AVX-512 VBMI); empty where none is used.
    std::vector<std::uint8_t> planes_;
};

} // namespace tav
