#include "tavistel/platform/graphics/Bitmap.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/BmpFile.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Palettes.h"
#include "tavistel/platform/graphics/PngFile.h"
#include "tavistel/platform/graphics/RowStride.h"

#include <algorithm>

namespace tav {

TBitmap::TBitmap() : image_(std::make_shared<TBitmapImage>()) {}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* Source) {
    if (!Source) {
        image_ = std::make_shared<TBitmapImage>();
        format_ = TStoredFormat{};
    } else if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        if (bitmap == this) return;
        // Borrowed pixels are not the source's to share.
        image_ =
            bitmap->Borrowed() ? std::make_shared<TBitmapImage>(*bitmap->image_) : bitmap->image_;
        format_ = bitmap->format_;
    } else {
        TGraphic::Assign(Source);
        return;
    }
    Changed();
}

void TBitmap::SetSize(int NewWidth, int NewHeight) {
    Resize(NewWidth, NewHeight, false);
}

void TBitmap::SetSizeForDrawing(int NewWidth, int NewHeight) {
    Resize(NewWidth, NewHeight, true);
}

void TBitmap::Resize(int NewWidth, int NewHeight, bool ForDrawing) {
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    // A bitmap of the same size keeps its pixels, and lays its rows out for drawing if asked to.
    // A monochrome one's rows are words of bits, which have no such layout.
    const bool laidOut = !ForDrawing || Monochrome() || image_->Stride == DrawingStride(NewWidth);
    if (NewWidth == Width() && NewHeight == Height() && laidOut) return;
    image_ = std::make_shared<TBitmapImage>(image_->Resized(NewWidth, NewHeight, ForDrawing));
    format_.Indices.reset();
    format_.Alpha.reset();
    Changed();
}

void TBitmap::SetMonochrome(bool Value) {
    if (Value == Monochrome()) return;
    image_ = std::make_shared<TBitmapImage>(image_->Converted(Value));
    format_.PixelFormat = Value ? pf1bit : pf32bit;
    format_.Palette.clear();
    format_.Indices.reset();
    format_.Alpha.reset();
    Changed();
}

TPixelFormat TBitmap::PixelFormat() const {
    return Monochrome() ? pf1bit : format_.PixelFormat;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == PixelFormat()) return;
    if (Value == pf1bit) {
        SetMonochrome(true);
        return;
    }
    if (Monochrome()) image_ = std::make_shared<TBitmapImage>(image_->Converted(false));
    format_.PixelFormat = Value;
    format_.Indices.reset();
    format_.Alpha.reset();
    if (!HasPalette(Value))
        format_.Palette.clear();
    else if (format_.Palette.empty() || format_.Palette.size() > (1u << BitsPerPixel(Value)))
        format_.Palette = StandardPalette(Value);
    Changed();
}

void TBitmap::SetPalette(std::vector<std::uint32_t> Entries) {
    TPixelFormat pixelFormat = PixelFormat();
    if (!HasPalette(pixelFormat) || Monochrome()) return;
    Entries.resize(std::min<std::size_t>(Entries.size(), 1u << BitsPerPixel(pixelFormat)));
    if (Entries.empty()) Entries = StandardPalette(pixelFormat);
    format_.Palette = std::move(Entries);
    format_.Indices.reset();
    Changed();
}

HPALETTE TBitmap::PaletteHandle() const {
    return format_.Palette.empty() ? 0 : reinterpret_cast<HPALETTE>(&format_.Palette);
}

void TBitmap::Borrow(std::uint32_t* Pixels, int Width, int Height, std::ptrdiff_t Stride) {
    auto image = std::make_shared<TBitmapImage>();
    image->Width = Width;
    image->Height = Height;
    image->Stride = Stride;
    image->Pixels = TPixelStore::Lent(Pixels, static_cast<std::size_t>(Stride) *
                                                  static_cast<std::size_t>(Height));
    image_ = std::move(image);
    format_ = TStoredFormat{};
    Changed();
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

TBitmapImage& TBitmap::Unshared() {
    format_.IndicesExact = false;
    format_.Alpha.reset();
    if (image_.use_count() > 1) image_ = std::make_shared<TBitmapImage>(*image_);
    return *image_;
}

void TBitmap::ReadFile(TStream& Stream, std::int64_t Length, bool AnyPicture) {
    if (Length == 0) {
        Assign(nullptr);
        return;
    }
    // Bytes held in memory are read where they lie; others are copied out first.
    std::vector<std::uint8_t> copy;
    const std::uint8_t* file = Stream.ReadInPlace(Length);
    if (!file) {
        copy.resize(static_cast<std::size_t>(Length));
        Stream.ReadBuffer(copy.data(), Length);
        file = copy.data();
    }
    const auto size = static_cast<std::size_t>(Length);
    if (AnyPicture && IsPng(file, size)) {
        TPngContent png = ReadPng(file, size);
        image_ = std::move(png.Image);
        format_ = TStoredFormat{};
        format_.PixelFormat = pf24bit;
        format_.Alpha = std::move(png.Alpha);
        Changed();
        return;
    }
    // Too short to tell, a file is the BMP reader's to refuse.
    if (AnyPicture && Length >= 2 && (file[0] != 'B' || file[1] != 'M'))
        throw EInvalidGraphic("neither a BMP nor a PNG picture");
    TBmpContent content = ReadBmp(file, size);
    image_ = std::move(content.Image);
    format_ = std::move(content.Format);
    Changed();
}

void TBitmap::ReadData(TStream& Stream) {
    auto length = Stream.ReadLE<std::uint32_t>();
    if (length > Stream.Remaining()) throw EReadError();
    ReadFile(Stream, length, false);
}

void TBitmap::WriteData(TStream& Stream) const {
    TMemoryStream file;
    SaveToStream(file);
    Stream.WriteLE(static_cast<std::uint32_t>(file.Bytes().size()));
    Stream.WriteBuffer(file.Bytes().data(), static_cast<std::int64_t>(file.Bytes().size()));
}

void TBitmap::LoadFromStream(TStream& Stream) {
    ReadFile(Stream, Stream.Remaining(), true);
}

void TBitmap::SaveToStream(TStream& Stream) const {
    if (!Empty()) WriteBmp(Stream, *image_, format_);
}

} // namespace tav
