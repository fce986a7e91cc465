// Builds BMP files byte by byte for tests, including the malformed ones that the reader must
// refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

struct TBmpSpec {
    char Type[2] = {'B', 'M'};
    std::uint32_t HeaderSize = 40; // 12: core header
    std::int32_t Width = 1;
    std::int32_t Height = 1; // negative: top-down rows
    std::uint16_t Bits = 24;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSize = 0; // 0: computed for uncompressed pixels
    std::uint32_t ColorsUsed = 0;
    std::uint32_t ColorsImportant = 0;
    std::vector<std::uint32_t> Masks;   // written after a 40-byte header or inside longer ones
    std::vector<std::uint32_t> Palette; // 0x00RRGGBB entries
    std::vector<std::uint8_t> Gap;      // bytes between the colour table and the pixels
    std::optional<std::uint32_t> PixelOffset; // default: where the pixels start
    std::vector<std::uint8_t> Pixels;
};

std::vector<std::uint8_t> MakeBmp(const TBmpSpec& Spec);

} // namespace tav
