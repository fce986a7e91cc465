// TBitmap: a picture of pixels with its canvas. Colour bitmaps hold 32-bit 0x00RRGGBB words
// whatever format they were read in, and remember that stored format and palette so that they
// write the same file back; monochrome bitmaps (masks) hold one bit per pixel, 1 being white.
// Bitmaps assigned from each other share their pixels until one side changes them.
#pragma once

#include "tavistel/platform/graphics/BitmapImage.h"
#include "tavistel/platform/graphics/Color.h"
#include "tavistel/platform/graphics/Graphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav {

class TCanvas;

// An opaque palette reference for canvases; drawing is true-colour and never looks inside.
using HPALETTE = std::uintptr_t;

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    std::string_view ClassName() const override { return "TBitmap"; }

    // A TBitmap source shares its pixels, format and palette; no source empties this bitmap;
    // anything else fails with "Cannot assign a ... to a ...".
    void Assign(const TPersistent* Source) override;

    // The width in pixels.
    int Width() const override { return image_->Width; }
    // The height in pixels.
    int Height() const override { return image_->Height; }
    // Whether the bitmap has no pixels.
    bool Empty() const override { return Width() == 0 || Height() == 0; }
    // Resizing keeps the top-left pixels. New pixels are black in a colour bitmap and white in
    // a monochrome one; a negative size counts as 0.
    void SetWidth(int Value) override { SetSize(Value, Height()); }
    void SetHeight(int Value) override { SetSize(Width(), Value); }
    // Resizes to NewWidth x NewHeight as SetWidth and SetHeight do.
    void SetSize(int NewWidth, int NewHeight);
    // The same for a colour bitmap that many small pictures are drawn onto, such as a form's
    // store: its rows lie DrawingStride(Width) words apart (RowStride.h).
    void SetSizeForDrawing(int NewWidth, int NewHeight);

    // Switching converts the pixels: white becomes 1 and every other colour 0; 1 becomes white
    // and 0 black. A colour bitmap made from a monochrome one has the format pf32bit.
    bool Monochrome() const { return image_->Monochrome; }
    void SetMonochrome(bool Value);

    // The format that SaveToStream writes: pf1bit for a monochrome bitmap. A colour bitmap
    // read from a two-colour file with other colours than black and white keeps pf1bit and its
    // palette. Setting pf1bit makes the bitmap monochrome; setting a palette format gives a
    // standard palette when the current one is empty or too large for the depth.
    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat Value);

    // Palette entries as 0x00RRGGBB words; empty for pf24bit and pf32bit. Setting one on a
    // palette format cuts it to the depth's size.
    const std::vector<std::uint32_t>& Palette() const { return format_.Palette; }
    void SetPalette(std::vector<std::uint32_t> Entries);
    // A palette handle for canvases, never looked inside.
    HPALETTE PaletteHandle() const;
    // The palette index of every pixel, row after row, while the pixels are exactly as they were
    // read from a file in a palette format; null once anything may have changed one.
    const TIndexVector* ExactIndices() const {
        return format_.IndicesExact ? format_.Indices.get() : nullptr;
    }

    // Whether the picture carries an alpha channel: one read from a PNG with an alpha channel or
    // a transparency chunk, until anything changes one of its pixels or its size or format.
    bool HasAlpha() const { return format_.Alpha != nullptr; }
    // The alpha of pixel (X, Y) inside the picture, 0 transparent to 255 opaque; 255 in a
    // picture without alpha.
    std::uint8_t Alpha(int X, int Y) const {
        return format_.Alpha ? (*format_.Alpha)[static_cast<std::size_t>(Y) * Width() + X] : 255;
    }

    // The canvas that draws on the bitmap.
    TCanvas& Canvas();

    // Direct pixel access for drawing code and backends. Rows run top to bottom. Colour rows
    // are PixelStride() words apart; monochrome rows BitStride() 64-bit words apart, pixel x in
    // bit x % 64 of word x / 64. The mutable forms first give this bitmap its own copy of
    // shared pixels; whoever writes through them calls Changed() afterwards.
    const std::uint32_t* PixelRow(int Y) const { return &image_->Pixels[image_->Offset(0, Y)]; }
    // Colour row Y to write, this bitmap's own copy first.
    std::uint32_t* MutablePixelRow(int Y) { return &Unshared().Pixels[image_->Offset(0, Y)]; }
    // The number of 32-bit words from one colour row to the next.
    std::ptrdiff_t PixelStride() const { return image_->Stride; }
    // Monochrome row Y as 64-bit words.
    const std::uint64_t* BitRow(int Y) const { return &image_->Bits[WordOffset(Y)]; }
    // Monochrome row Y to write, this bitmap's own copy first.
    std::uint64_t* MutableBitRow(int Y) { return &Unshared().Bits[WordOffset(Y)]; }
    // The number of 64-bit words from one monochrome row to the next.
    std::ptrdiff_t BitStride() const { return image_->BitStride; }

    // The pixels themselves, shared with bitmaps assigned from this one.
    const TBitmapImage& Image() const { return *image_; }
    // The pixels, this bitmap's own copy first.
    TBitmapImage& MutableImage() { return Owned() ? *image_ : Unshared(); }

    // Makes the bitmap a colour picture of Width x Height drawn on Pixels (Height rows of Stride
    // words, at least Width, top first), which the caller keeps alive until the bitmap has
    // pixels of its own again: after a change of size or format, assigning, or reading a
    // picture. Assigning from it copies the pixels.
    void Borrow(std::uint32_t* Pixels, int Width, int Height, std::ptrdiff_t Stride);
    // Whether the pixels are borrowed (Borrow).
    bool Borrowed() const { return image_->Pixels.Lent(); }

    // "Data" of a form: a 4-byte little-endian length, then the BMP file (length 0: empty).
    void ReadData(TStream& Stream) override;
    void WriteData(TStream& Stream) const override;
    // A BMP or a PNG file, told apart by their first bytes; anything else fails with
    // EInvalidGraphic "neither a BMP nor a PNG picture". A PNG's pixels take the format
    // pf24bit, in which the bitmap is saved. No bytes read as an empty bitmap.
    void LoadFromStream(TStream& Stream) override;
    // Writes the bitmap as a BMP file in its stored format.
    void SaveToStream(TStream& Stream) const override;

private:
    void Resize(int NewWidth, int NewHeight, bool ForDrawing);
    TBitmapImage& Unshared();
    // The pixels are this bitmap's alone and nothing is known of them as read: drawing on a
    // store, the usual case, needs no more than this test.
    bool Owned() const {
        return !format_.IndicesExact && !format_.Alpha && image_.use_count() == 1;
    }
    std::size_t WordOffset(int Y) const {
        return static_cast<std::size_t>(Y) * static_cast<std::size_t>(image_->BitStride);
    }
    // Length bytes of Stream (at most what remains) as a BMP file, or a PNG one too when
    // AnyPicture; none empties the bitmap.
    void ReadFile(TStream& Stream, std::int64_t Length, bool AnyPicture);

    std::shared_ptr<TBitmapImage> image_;
    TStoredFormat format_;
    std::unique_ptr<TCanvas> canvas_;
};

} // namespace tav
