/*
 * Lays out a BMP file from a spec in one forward pass: file header, core or info header, masks,
 * colour table, gap, pixels. The pixel position is computed up front from the sizes of those
 * parts, because the file header that stores it is written first. Values from the spec go out
 * unchecked, so a test can describe a file that contradicts itself.
 */
#include "BmpBuilder.h"

namespace tav {

namespace {

// Writes the low Bytes bytes of Value, lowest first: 0x00FF8000 with Bytes = 3 gives 00 80 FF, the
// blue, green, red order of a colour table.
void Put(std::vector<std::uint8_t>& Out, std::uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> MakeBmp(const TBmpSpec& Spec) {
    bool core = Spec.HeaderSize == 12;
    std::size_t entrySize = core ? 3 : 4;
    // Longer headers hold the masks within HeaderSize, so counting them here as well would move
    // the pixel offset 4 bytes too far per mask.
    std::size_t masksAfter = Spec.HeaderSize == 40 ? 4 * Spec.Masks.size() : 0;
    auto pixelStart = static_cast<std::uint32_t>(14 + Spec.HeaderSize + masksAfter +
                                                 entrySize * Spec.Palette.size() + Spec.Gap.size());
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(Spec.Type[0]),
                                     static_cast<std::uint8_t>(Spec.Type[1])};
    Put(out, pixelStart + static_cast<std::uint32_t>(Spec.Pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, Spec.PixelOffset.value_or(pixelStart), 4);
    Put(out, Spec.HeaderSize, 4);
    if (core) {
        Put(out, static_cast<std::uint32_t>(Spec.Width), 2);
        Put(out, static_cast<std::uint32_t>(Spec.Height), 2);
        Put(out, 1, 2);
        Put(out, Spec.Bits, 2);
    } else {
        Put(out, static_cast<std::uint32_t>(Spec.Width), 4);
        Put(out, static_cast<std::uint32_t>(Spec.Height), 4);
        Put(out, 1, 2);
        Put(out, Spec.Bits, 2);
        Put(out, Spec.Compression, 4);
        Put(out, Spec.ImageSize ? Spec.ImageSize : static_cast<std::uint32_t>(Spec.Pixels.size()),
            4);
        Put(out, 0, 4);
        Put(out, 0, 4);
        Put(out, Spec.ColorsUsed, 4);
        Put(out, Spec.ColorsImportant, 4);
        for (std::uint32_t mask : Spec.Masks) Put(out, mask, 4);
        while (out.size() < 14 + Spec.HeaderSize) out.push_back(0);
    }
    for (std::uint32_t entry : Spec.Palette) Put(out, entry, static_cast<int>(entrySize));
    out.insert(out.end(), Spec.Gap.begin(), Spec.Gap.end());
    out.insert(out.end(), Spec.Pixels.begin(), Spec.Pixels.end());
    return out;
}

} // namespace tav
