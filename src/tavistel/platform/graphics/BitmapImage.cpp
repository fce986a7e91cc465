/*
 * Builds, resizes, converts and reads the pixel images that the BMP reader fills and the writer
 * packs. An image keeps its pixels either as colour words in Pixels, addressed through Stride, or
 * as single bits in Bits, addressed through BitStride; Monochrome says which, and the other store
 * stays empty. Resized and Converted leave their source alone and return a new image. They rely on
 * the fresh store being zeroed, so untouched pixels are black and unused bits are 0.
 */
#include "tavistel/platform/graphics/BitmapImage.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/RowStride.h"

#include <algorithm>
#include <string>

namespace tav {

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// Sets the bits [From, To) of a monochrome row.
void SetBitRange(std::uint64_t* Row, int From, int To) {
    // Single bits up to the next word boundary, then whole words. For From 70 and To 200 this loop
    // sets bits 70 to 127; the next one starts at 128, fills that word, and sets the low 8 bits of
    // the word at 192. A full word is a separate case because shifting a 64-bit value by 64 is
    // undefined.
    for (int x = From; x < To && x % 64; ++x) Row[x / 64] |= std::uint64_t{1} << (x % 64);
    for (int x = (From + 63) / 64 * 64; x < To; x += 64)
        Row[x / 64] |= To - x >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (To - x)) - 1;
}

} // namespace

// The limit itself is allowed: 8192 x 8192 is exactly 67108864 and passes. The sides are compared
// first, so the product is formed only from values of at most 2^26.
void CheckPictureBudget(std::int64_t Width, std::int64_t Height) {
    // Either side alone may pass the budget; the product fits 64 bits for 32-bit sides.
    if (Width > kMaxPicturePixels || Height > kMaxPicturePixels ||
        Width * Height > kMaxPicturePixels)
        throw EInvalidGraphic("Bitmap image is too large: " + std::to_string(Width) + " x " +
                              std::to_string(Height) + " pixels, more than " +
                              std::to_string(kMaxPicturePixels));
}

int BitsPerPixel(TPixelFormat Format) {
    switch (Format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    }
    return 32;
}

TBitmapImage::TBitmapImage(int NewWidth, int NewHeight, bool IsMonochrome)
    : Width(NewWidth), Height(NewHeight), Monochrome(IsMonochrome) {
    auto rows = static_cast<std::size_t>(Height);
    if (Monochrome) {
        BitStride = WordsPerRow(Width);
        Bits.assign(rows * static_cast<std::size_t>(BitStride), 0);
    } else {
        Stride = Width;
        Pixels.assign(rows * static_cast<std::size_t>(Width), 0);
    }
}

TBitmapImage TBitmapImage::Unfilled(int NewWidth, int NewHeight) {
    TBitmapImage image;
    image.Width = NewWidth;
    image.Height = NewHeight;
    image.Stride = NewWidth;
    // resize leaves the new words unset, so reading a pixel before the caller has written it gives
    // an indeterminate value.
    image.Pixels.resize(static_cast<std::size_t>(NewHeight) * static_cast<std::size_t>(NewWidth));
    return image;
}

TBitmapImage TBitmapImage::ForDrawing(int NewWidth, int NewHeight) {
    TBitmapImage image;
    image.Width = NewWidth;
    image.Height = NewHeight;
    image.Stride = DrawingStride(NewWidth);
    // Zeroes the words between Width and Stride as well as the pixels.
    image.Pixels.assign(
        static_cast<std::size_t>(NewHeight) * static_cast<std::size_t>(image.Stride), 0);
    return image;
}

void TBitmapImage::SetBit(int X, int Y, bool Value) {
    std::uint64_t& word = Bits[static_cast<std::size_t>(Y * BitStride + X / 64)];
    std::uint64_t bit = std::uint64_t{1} << (X % 64);
    word = Value ? word | bit : word & ~bit;
}

TBitmapImage TBitmapImage::Resized(int NewWidth, int NewHeight, bool LaidOutForDrawing) const {
    // The drawing layout concerns colour rows only; a monochrome image ignores the request.
    TBitmapImage resized = LaidOutForDrawing && !Monochrome
                               ? TBitmapImage::ForDrawing(NewWidth, NewHeight)
                               : TBitmapImage(NewWidth, NewHeight, Monochrome);
    if (NewWidth <= 0 || NewHeight <= 0) return resized; // no row to fill
    int keepWidth = std::min(Width, NewWidth);
    int keepHeight = std::min(Height, NewHeight);
    for (int y = 0; y < NewHeight; ++y) {
        if (Monochrome) {
            std::uint64_t* row = &resized.Bits[static_cast<std::size_t>(y * resized.BitStride)];
            if (y < keepHeight) {
                const std::uint64_t* old = &Bits[static_cast<std::size_t>(y * BitStride)];
                std::copy_n(old, WordsPerRow(keepWidth), row);
                // When the image shrinks, the last copied word still holds old pixels past the new
                // width, and bits past the width must stay 0. From 100 to 70 pixels, two words are
                // copied and the second keeps its low 6 bits.
                if (keepWidth % 64)
                    row[keepWidth / 64] &= (std::uint64_t{1} << (keepWidth % 64)) - 1;
                SetBitRange(row, keepWidth, NewWidth);
            } else {
                SetBitRange(row, 0, NewWidth);
            }
        } else if (y < keepHeight) {
            // Copies pixels, not whole strides, because the two images may have different strides.
            // What lies right of or below the old picture keeps the 0 it was created with.
            std::copy_n(&Pixels[Offset(0, y)], keepWidth, &resized.Pixels[resized.Offset(0, y)]);
        }
    }
    return resized;
}

std::uint32_t TBitmapImage::PixelAt(int X, int Y) const {
    if (Monochrome) return Bit(X, Y) ? kWhitePixel : 0;
    return Pixels[Offset(X, Y)];
}

TBitmapImage TBitmapImage::Converted(bool ToMonochrome) const {
    TBitmapImage result(Width, Height, ToMonochrome);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // PixelAt hides the kind of the source, so converting to the kind it already has works
            // too and gives a packed copy.
            std::uint32_t pixel = PixelAt(x, y);
            if (ToMonochrome)
                result.SetBit(x, y, pixel == kWhitePixel);
            else
                result.Pixels[result.Offset(x, y)] = pixel;
        }
    return result;
}

} // namespace tav
