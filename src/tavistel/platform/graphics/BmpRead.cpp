/*
 * Turns a BMP file in memory into pixels and the format details that a later write needs. ReadBmp
 * takes the file header, info header and colour table from a stream in file order; the position
 * after the table is the default start of the pixels, which are then read directly from Data.
 * Validate has to come before the palette and size arithmetic, which depends on its limits for
 * depth and sides. The pixels take one of three paths: bits for a black and white picture, direct
 * colours above 8 bits, or palette indices that are kept and also looked up as colours.
 */
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/BitReverse.h"
#include "tavistel/platform/graphics/BmpFile.h"
#include "tavistel/platform/graphics/BmpRle.h"
#include "tavistel/platform/graphics/PaletteLookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace tav {

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::int64_t kRlePixelsPerByte = 128; // a 2-byte run paints at most 255 pixels

[[noreturn]] void Invalid() {
    throw EInvalidGraphic();
}

// Holds both header layouts. A 12-byte core header sets just the size, sides and depth; the
// defaults here make the rest an uncompressed picture with no colour count.
struct TBmpHeader {
    std::uint32_t Size = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0; // rows, always positive
    bool TopDown = false;
    int Bits = 0;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t ImageSize = 0;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t ColorsImportant = 0;
    // Red, green, blue, in the order TrueColorPixel uses them.
    std::array<std::uint32_t, 3> Masks{0xFF0000, 0x00FF00, 0x0000FF};

    bool Core() const { return Size == 12; }
};

// Checks what is left before seeking, so a header cut short fails here and not at some later read.
void Skip(TStream& Stream, std::int64_t Count) {
    if (Stream.Remaining() < Count) throw EReadError();
    Stream.Seek(Count, TSeekOrigin::soCurrent);
}

TBmpHeader ReadHeader(TStream& Stream) {
    TBmpHeader h;
    h.Size = Stream.ReadLE<std::uint32_t>();
    std::int64_t height = 0;
    if (h.Core()) {
        h.Width = Stream.ReadLE<std::uint16_t>();
        height = Stream.ReadLE<std::uint16_t>();
        Stream.ReadLE<std::uint16_t>(); // planes
        h.Bits = Stream.ReadLE<std::uint16_t>();
    } else if (h.Size == 40 || h.Size == 52 || h.Size == 56 || h.Size == 108 || h.Size == 124) {
        h.Width = Stream.ReadLE<std::int32_t>();
        height = Stream.ReadLE<std::int32_t>();
        Stream.ReadLE<std::uint16_t>(); // planes
        h.Bits = Stream.ReadLE<std::uint16_t>();
        h.Compression = Stream.ReadLE<std::uint32_t>();
        h.ImageSize = Stream.ReadLE<std::uint32_t>();
        h.XPelsPerMeter = Stream.ReadLE<std::int32_t>();
        h.YPelsPerMeter = Stream.ReadLE<std::int32_t>();
        h.ColorsUsed = Stream.ReadLE<std::uint32_t>();
        h.ColorsImportant = Stream.ReadLE<std::uint32_t>();
        // Bit fields sit inside the longer headers and follow a 40-byte one; they count only
        // for bit-field pictures.
        std::array<std::uint32_t, 3> masks{};
        // For a 40-byte header this reads 12 bytes beyond the header, which moves the start of the
        // colour table. Longer headers contain the masks, so they are read past even when the
        // compression makes them meaningless.
        if (h.Size > 40 || h.Compression == BI_BITFIELDS)
            for (auto& mask : masks) mask = Stream.ReadLE<std::uint32_t>();
        // 52 is the 40 bytes of fields plus three 4-byte masks; a 124-byte header leaves 72 bytes
        // to pass over.
        if (h.Size > 52) Skip(Stream, h.Size - 52);
        if (h.Compression == BI_BITFIELDS) h.Masks = masks;
    } else {
        Invalid();
    }
    h.TopDown = height < 0;
    // In 64 bits even -2147483648 can be negated. The result, 2147483648, is above kMaxSide, so
    // Validate refuses it.
    h.Height = h.TopDown ? -height : height;
    return h;
}

void Validate(const TBmpHeader& h) {
    constexpr std::int64_t kMaxSide = std::numeric_limits<std::int32_t>::max();
    if (h.Width <= 0 || h.Height <= 0 || h.Width > kMaxSide || h.Height > kMaxSide) Invalid();
    switch (h.Bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    case 32:
        if (h.Core()) Invalid();
        break;
    default:
        Invalid();
    }
    switch (h.Compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        // DecodeRle starts at the bottom row, so a top-down run-length picture is refused.
        if (h.Bits != 8 || h.TopDown) Invalid();
        break;
    case BI_RLE4:
        if (h.Bits != 4 || h.TopDown) Invalid();
        break;
    case BI_BITFIELDS:
        if (h.Bits != 32) Invalid();
        // Shifted down to bit 0, one run of ones shares no bit with itself plus one: 0xF800 gives
        // 0x1F & 0x20, which is 0. 0xF00F gives 0xF00F & 0xF010, which is not 0, and fails.
        // FieldValue needs this, as it takes the count of set bits for the field's width. A zero
        // mask is accepted and its channel reads as 0.
        for (std::uint32_t mask : h.Masks)
            if (mask && ((mask >> std::countr_zero(mask)) & ((mask >> std::countr_zero(mask)) + 1)))
                Invalid(); // not one run of bits
        break;
    default:
        Invalid();
    }
    // Keeps the palette within what an index of this depth can address. Above 8 bits the count has
    // no limit here; ReadPalette compares it with the bytes left.
    if (h.Bits <= 8 && h.ColorsUsed > (1u << h.Bits)) Invalid();
}

std::int64_t ColorTableEntries(const TBmpHeader& h) {
    if (h.Bits <= 8) return h.Core() || h.ColorsUsed == 0 ? 1 << h.Bits : h.ColorsUsed;
    return h.Core() ? 0 : h.ColorsUsed;
}

std::vector<std::uint32_t> ReadPalette(TStream& Stream, const TBmpHeader& h) {
    std::int64_t entries = ColorTableEntries(h);
    int entrySize = h.Core() ? 3 : 4;
    // Comes before the vector is allocated, so a claimed table can't be larger than the file. The
    // product is 64-bit and holds even the largest 32-bit colour count.
    if (entries * entrySize > Stream.Remaining()) Invalid();
    if (h.Bits > 8) {
        Skip(Stream, entries * entrySize); // only a hint for palette displays
        return {};
    }
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(entries));
    for (auto& entry : palette) {
        std::uint8_t bgr[4] = {};
        // A core header's entries have 3 bytes, others 4; the fourth byte is read but left out of
        // the colour, whose top byte stays 0.
        Stream.ReadBuffer(bgr, entrySize);
        entry = std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
    }
    return palette;
}

std::int64_t RowBytes(const TBmpHeader& h) {
    // Rounds the row up to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits; (120 + 31)
    // / 32 is 4 words, so 16 bytes, the last one padding.
    return (h.Width * h.Bits + 31) / 32 * 4;
}

// One channel of a bit-field pixel, scaled to 8 bits.
std::uint32_t FieldValue(std::uint32_t Pixel, std::uint32_t Mask) {
    if (!Mask) return 0;
    int shift = std::countr_zero(Mask);
    int width = std::popcount(Mask);
    std::uint32_t value = (Pixel & Mask) >> shift;
    // Wide fields drop their low bits; narrow ones are stretched so that the largest value becomes
    // 255. In a 5-bit field 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    if (width >= 8) return value >> (width - 8);
    return value * 255 / ((1u << width) - 1);
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The file puts the leftmost pixel in a byte's high bit, the image in the low bit, so bytes are
// reversed before they are placed. File byte 9 lands in word 1, shifted by 8. The bytes are ORed
// in, so the row must be zero beforehand.
void DecodeMonochromeRow(const std::uint8_t* Row, TBitmapImage& Image, int Y) {
    std::uint64_t* words = &Image.Bits[static_cast<std::size_t>(Y * Image.BitStride)];
    for (int byte = 0; byte * 8 < Image.Width; ++byte)
        words[byte / 8] |= std::uint64_t{kReversedBits[Row[byte]]} << (byte % 8 * 8);
    // A file may have set bits in the padding after the last pixel; the image requires 0 there.
    if (Image.Width % 64) words[Image.Width / 64] &= (std::uint64_t{1} << (Image.Width % 64)) - 1;
}

// The palette index of pixel X in an uncompressed row of 1, 4 or 8 bits per pixel.
std::uint8_t RowIndex(const std::uint8_t* Row, int Bits, int X) {
    int bitOffset = X * Bits;
    // Counts from the high end of the byte. With 4 bits, pixel 3 has bit offset 12, so it is in
    // byte 1 with shift 0, the low half.
    int shift = 8 - Bits - bitOffset % 8;
    return static_cast<std::uint8_t>((Row[bitOffset / 8] >> shift) & ((1 << Bits) - 1));
}

std::uint32_t TrueColorPixel(const std::uint8_t* Row, const TBmpHeader& h, int X) {
    if (h.Bits == 24) {
        const std::uint8_t* p = Row + 3 * X;
        return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    std::uint32_t value = ReadLE32(Row + 4 * X);
    // The fourth byte is dropped because the top byte of a colour word must stay 0.
    if (h.Compression != BI_BITFIELDS) return value & 0xFFFFFF;
    return FieldValue(value, h.Masks[0]) << 16 | FieldValue(value, h.Masks[1]) << 8 |
           FieldValue(value, h.Masks[2]);
}

TPixelFormat FormatOfDepth(int Bits) {
    switch (Bits) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 24:
        return pf24bit;
    }
    return pf32bit;
}

} // namespace

TBmpContent ReadBmp(const std::uint8_t* Data, std::size_t Size) {
    TReadOnlyMemoryStream stream(Data, Size);
    char type[2];
    stream.ReadBuffer(type, 2);
    if (type[0] != 'B' || type[1] != 'M') Invalid();
    stream.ReadLE<std::uint32_t>(); // file size: not needed, often wrong
    stream.ReadLE<std::uint32_t>(); // reserved
    std::uint32_t pixelOffset = stream.ReadLE<std::uint32_t>();

    TBmpHeader h = ReadHeader(stream);
    Validate(h);
    TBmpContent content;
    TStoredFormat& format = content.Format;
    format.Palette = ReadPalette(stream, h);
    format.PixelFormat = FormatOfDepth(h.Bits);
    format.XPelsPerMeter = h.XPelsPerMeter;
    format.YPelsPerMeter = h.YPelsPerMeter;
    // Remembers whether the count was written out or left at 0, so that WriteBmp can repeat the
    // same choice for a full table.
    format.ColorsUsedGiven = !h.Core() && h.ColorsUsed != 0;
    format.ColorsImportant = h.ColorsImportant;
    format.ImageSizeGiven = h.Core() || h.ImageSize != 0;

    auto size = static_cast<std::int64_t>(Size);
    std::int64_t tableEnd = stream.Position();
    bool compressed = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    // What the pixels need, and where they can start, in steps that cannot overflow: a side
    // is below 2^31, a row below 2^34 bytes. Rows that could not all be there are refused
    // before their product is formed.
    auto holdsRows = [&](std::int64_t from) {
        // The first test keeps the subtraction from going negative, and Validate has made Height
        // at least 1, so the division is defined.
        return from <= size && RowBytes(h) <= (size - from) / h.Height;
    };
    std::int64_t start =
        pixelOffset > tableEnd && (compressed ? pixelOffset < size : holdsRows(pixelOffset))
            ? pixelOffset
            : tableEnd;
    std::int64_t available = size - start;
    // RLE data has no fixed size, so the claim is bounded by what the bytes could paint: 10 bytes
    // allow at most 1280 pixels. Both sides are below 2^31, so their product fits 64 bits.
    if (compressed ? h.Width * h.Height > kRlePixelsPerByte * available : !holdsRows(start))
        Invalid();
    CheckPictureBudget(h.Width, h.Height);
    const std::uint8_t* pixels = Data + start;
    int width = static_cast<int>(h.Width);
    int height = static_cast<int>(h.Height);

    // The order matters: a white then black table takes the indexed path below, which keeps the
    // palette and indices as they were stored.
    bool monochrome = h.Bits == 1 && format.Palette == std::vector<std::uint32_t>{0, 0xFFFFFF};
    // The monochrome image must start zeroed because its rows are ORed in. The colour image starts
    // unset, so the paths below have to write each of its pixels.
    auto image = std::make_shared<TBitmapImage>(monochrome ? TBitmapImage(width, height, true)
                                                           : TBitmapImage::Unfilled(width, height));
    content.Image = image;
    // Maps an image row, counted from the top, to its place in the file. In a bottom-up picture of
    // 3 rows, image row 0 is file row 2.
    auto fileRow = [&](int y) { return pixels + RowBytes(h) * (h.TopDown ? y : height - 1 - y); };
    if (monochrome) {
        format.Palette.clear();
        for (int y = 0; y < height; ++y) DecodeMonochromeRow(fileRow(y), *image, y);
        return content;
    }
    if (h.Bits > 8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->Pixels[image->Offset(x, y)] = TrueColorPixel(fileRow(y), h, x);
        return content;
    }
    const TPaletteLookup lookUp(format.Palette);
    // Written whole below, except where RLE data skips pixels: those keep index 0.
    auto indices = compressed ? std::make_shared<TIndexVector>(image->Pixels.size(), 0)
                              : std::make_shared<TIndexVector>(image->Pixels.size());
    if (compressed) {
        DecodeRle(pixels, static_cast<std::size_t>(available), h.Bits, width, height,
                  indices->data());
        // One pass over the whole buffer works because an Unfilled image has no gap between rows,
        // so index i belongs to pixel i.
        lookUp(indices->data(), image->Pixels.data(), indices->size());
    } else {
        // Row by row, each row's indices and pixels made while it is in the cache.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* rowIndices = indices->data() + image->Offset(0, y);
            std::uint32_t* rowPixels = image->Pixels.data() + image->Offset(0, y);
            const auto count = static_cast<std::size_t>(width);
            if (h.Bits == 8) {
                lookUp.LookUpAndCopy(fileRow(y), rowIndices, rowPixels, count);
                continue;
            }
            for (int x = 0; x < width; ++x) rowIndices[x] = RowIndex(fileRow(y), h.Bits, x);
            lookUp(rowIndices, rowPixels, count);
        }
    }
    format.Indices = std::move(indices);
    // True at this point since the pixels were just made from these indices.
    format.IndicesExact = true;
    return content;
}

} // namespace tav
