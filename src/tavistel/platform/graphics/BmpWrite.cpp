/*
 * Writes an image as an uncompressed BMP whose headers, colour table and rows go to the stream in
 * file order. WriteBmp settles the pixel format and palette first, because the sizes and offsets
 * in the header follow from them. For a colour image of at most 8 bits, PaletteIndices then
 * chooses an index per pixel before the rows are packed; monochrome rows come straight from Bits.
 * A single row buffer serves the whole picture and is cleared before each row.
 */
#include "tavistel/platform/graphics/BitReverse.h"
#include "tavistel/platform/graphics/BmpFile.h"
#include "tavistel/platform/graphics/Palettes.h"

#include <algorithm>

namespace tav {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Writes the low byte first whatever the byte order of the machine.
void PutLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PackMonochromeRow(const TBitmapImage& Image, int Y, std::uint8_t* Row) {
    const std::uint64_t* words = &Image.Bits[static_cast<std::size_t>(Y * Image.BitStride)];
    int bytes = (Image.Width + 7) / 8;
    for (int b = 0; b < bytes; ++b) Row[b] = kReversedBits[(words[b / 8] >> (b % 8 * 8)) & 0xFF];
    // Keeps just the pixels in the last byte. For width 10 the row has 2 bytes, and 0xFF00 >> 2 is
    // 0x3FC0, whose low byte 0xC0 keeps the top two bits.
    if (Image.Width % 8) Row[bytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (Image.Width % 8));
}

// Palette indices of the pixels: each pixel's stored index while it still has that entry's
// colour, so that an unchanged picture keeps its bytes even with duplicate palette entries.
std::vector<std::uint8_t> PaletteIndices(const TBitmapImage& Image, const TStoredFormat& Format,
                                         const std::vector<std::uint32_t>& Palette) {
    // Has one entry per word of Pixels, including words between rows, so that PackRow can use the
    // same offset for pixel and index.
    std::vector<std::uint8_t> indices(Image.Pixels.size());
    const TIndexVector* stored =
        Format.Indices && Format.Indices->size() == indices.size() ? Format.Indices.get() : nullptr;
    TPaletteMatcher matcher(Palette);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::uint32_t pixel = Image.Pixels[i];
        // The range test must come before the palette access, since the stored indices may have
        // been made for a longer palette than the one being written.
        if (stored && (*stored)[i] < Palette.size() && Palette[(*stored)[i]] == pixel)
            indices[i] = (*stored)[i];
        else
            indices[i] = matcher.IndexOf(pixel);
    }
    return indices;
}

void PackRow(const TBitmapImage& Image, int Y, int Bits, const std::vector<std::uint8_t>& Indices,
             std::uint8_t* Row) {
    for (int x = 0; x < Image.Width; ++x) {
        std::size_t i = Image.Offset(x, Y);
        std::uint32_t pixel = Image.Pixels[i];
        switch (Bits) {
        case 32:
            PutLE32(Row + 4 * x, pixel);
            break;
        case 24:
            Row[3 * x] = static_cast<std::uint8_t>(pixel);
            Row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            Row[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);
            break;
        default: {
            int bitOffset = x * Bits;
            // ORs into the row, as several pixels share a byte, so the row must arrive zeroed.
            // With 4 bits, pixel 2 has bit offset 8 and goes to the high half of byte 1.
            Row[bitOffset / 8] |=
                static_cast<std::uint8_t>(Indices[i] << (8 - Bits - bitOffset % 8));
        }
        }
    }
}

} // namespace

void WriteBmp(TStream& Stream, const TBitmapImage& Image, const TStoredFormat& Format) {
    TPixelFormat pixelFormat = Image.Monochrome ? pf1bit : Format.PixelFormat;
    int bits = BitsPerPixel(pixelFormat);
    std::vector<std::uint32_t> palette;
    if (Image.Monochrome)
        palette = {0x000000, 0xFFFFFF};
    else if (HasPalette(pixelFormat))
        palette = Format.Palette.empty() ? StandardPalette(pixelFormat) : Format.Palette;

    // The bit count is worked out in 64 bits, because a wide row at 32 bits per pixel can exceed
    // the range of int.
    auto rowBytes =
        static_cast<std::uint32_t>((static_cast<std::int64_t>(Image.Width) * bits + 31) / 32 * 4);
    std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(Image.Height);
    auto entries = static_cast<std::uint32_t>(palette.size());
    // With 256 entries the pixels start at 14 + 40 + 1024 = 1078.
    std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * entries;
    bool fullTable = bits <= 8 && entries == 1u << bits;

    // Bytes not set below stay 0, among them the compression field at offset 30, where 0 means
    // uncompressed.
    std::uint8_t header[kFileHeaderSize + kInfoHeaderSize] = {'B', 'M'};
    PutLE32(header + 2, pixelOffset + imageSize);
    PutLE32(header + 10, pixelOffset);
    PutLE32(header + 14, kInfoHeaderSize);
    PutLE32(header + 18, static_cast<std::uint32_t>(Image.Width));
    PutLE32(header + 22, static_cast<std::uint32_t>(Image.Height));
    header[26] = 1; // planes
    header[28] = static_cast<std::uint8_t>(bits);
    PutLE32(header + 34, Format.ImageSizeGiven ? imageSize : 0);
    PutLE32(header + 38, static_cast<std::uint32_t>(Format.XPelsPerMeter));
    PutLE32(header + 42, static_cast<std::uint32_t>(Format.YPelsPerMeter));
    // A count of 0 stands for a full table of 2 to the power of the depth. It is written only if
    // the table is full and the source gave no count; 200 entries at 8 bits are always written as
    // 200.
    PutLE32(header + 46, fullTable && !Format.ColorsUsedGiven ? 0 : entries);
    // The count of important colours can't exceed the table, so a larger one becomes 0. Formats
    // without a palette have 0 entries and therefore always store 0.
    PutLE32(header + 50, Format.ColorsImportant <= entries ? Format.ColorsImportant : 0);
    Stream.WriteBuffer(header, sizeof header);

    std::vector<std::uint8_t> table(4 * palette.size());
    // The low byte first turns 0x00RRGGBB into blue, green, red, 0, the order in which ReadPalette
    // takes the entries.
    for (std::size_t i = 0; i < palette.size(); ++i) PutLE32(&table[4 * i], palette[i]);
    Stream.WriteBuffer(table.data(), static_cast<std::int64_t>(table.size()));

    std::vector<std::uint8_t> indices;
    if (!Image.Monochrome && bits <= 8) indices = PaletteIndices(Image, Format, palette);
    std::vector<std::uint8_t> row(rowBytes);
    // The height in the header is positive, which means bottom row first.
    for (int y = Image.Height - 1; y >= 0; --y) {
        // Clears the previous row's bits, which PackRow would otherwise mix with the new ones, and
        // keeps the padding bytes 0.
        std::fill(row.begin(), row.end(), 0);
        if (Image.Monochrome)
            PackMonochromeRow(Image, y, row.data());
        else
            PackRow(Image, y, bits, indices, row.data());
        Stream.WriteBuffer(row.data(), rowBytes);
    }
}

} // namespace tav
