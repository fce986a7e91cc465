// The pixel store of a bitmap and the stored format it came from. Bitmaps that were assigned
// from each other share one TBitmapImage until one of them changes its pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tav {

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// The most pixels that a picture read from outside may have: 64 Mi, 256 MiB of colour pixels,
// more than twice what an 8K screen shows. Decoders check a picture's claimed size against it
// before they allocate, since a few bytes can claim any size (a run-length picture paints up
// to 128 pixels a byte, a deflated one a thousand).
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;
// Fails with EInvalidGraphic ("Bitmap image is too large: 16000 x 16000 pixels, more than
// 67108864") for a picture above the budget. Width and Height are at least 0.
void CheckPictureBudget(std::int64_t Width, std::int64_t Height);

int BitsPerPixel(TPixelFormat Format);
inline bool HasPalette(TPixelFormat Format) {
    return Format <= pf8bit;
}

// An allocator that leaves the elements that resize adds unset instead of zeroing them, for
// stores whose new elements are all written at once (a decoded file): a megabyte-sized picture
// is then written once, not twice. Elements constructed with a value get that value as usual.
template <typename T>
struct TUnfilledAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUnfilledAllocator<U>;
    };
    TUnfilledAllocator() = default;
    template <typename U>
    TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* At) noexcept {
        ::new (static_cast<void*>(At)) U;
    }
    template <typename U, typename... Args>
    void construct(U* At, Args&&... Values) {
        ::new (static_cast<void*>(At)) U(std::forward<Args>(Values)...);
    }
};

using TPixelVector = std::vector<std::uint32_t, TUnfilledAllocator<std::uint32_t>>;
using TIndexVector = std::vector<std::uint8_t, TUnfilledAllocator<std::uint8_t>>;

// The colour pixels of an image, used like a vector of them: its own, or lent by whoever keeps
// them alive for as long as the image draws on them (a window's backing store that a form
// draws into). A copy always owns its pixels, and so does a lent store once it is resized or
// assigned.
class TPixelStore {
public:
    using value_type = std::uint32_t;
    using iterator = std::uint32_t*;
    using const_iterator = const std::uint32_t*;

    TPixelStore() = default;
    TPixelStore(std::initializer_list<std::uint32_t> Pixels) : own_(Pixels) { PointAtOwn(); }
    TPixelStore(const TPixelStore& Other) : own_(Other.begin(), Other.end()) { PointAtOwn(); }
    TPixelStore(TPixelStore&& Other) noexcept
        : own_(std::move(Other.own_)), data_(Other.data_), size_(Other.size_), lent_(Other.lent_) {
        Other.PointAtOwn();
    }
    TPixelStore& operator=(const TPixelStore& Other) {
        if (this != &Other) assign(Other.begin(), Other.end());
        return *this;
    }
    TPixelStore& operator=(TPixelStore&& Other) noexcept {
        own_ = std::move(Other.own_);
        data_ = Other.data_;
        size_ = Other.size_;
        lent_ = Other.lent_;
        Other.PointAtOwn();
        return *this;
    }
    TPixelStore& operator=(std::initializer_list<std::uint32_t> Pixels) {
        assign(Pixels.begin(), Pixels.end());
        return *this;
    }

    // Count pixels at Pixels, which stay the lender's.
    static TPixelStore Lent(std::uint32_t* Pixels, std::size_t Count) {
        TPixelStore store;
        store.data_ = Pixels;
        store.size_ = Count;
        store.lent_ = true;
        return store;
    }
    bool Lent() const { return lent_; }

    std::uint32_t* data() { return data_; }
    const std::uint32_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t& operator[](std::size_t I) { return data_[I]; }
    const std::uint32_t& operator[](std::size_t I) const { return data_[I]; }
    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }

    // New pixels are left unset, as TUnfilledAllocator leaves them.
    void resize(std::size_t Count) {
        if (lent_) own_.assign(begin(), end());
        own_.resize(Count);
        PointAtOwn();
    }
    void assign(std::size_t Count, std::uint32_t Value) {
        own_.assign(Count, Value);
        PointAtOwn();
    }
    template <typename Iterator>
    void assign(Iterator First, Iterator Last) {
        own_.assign(First, Last);
        PointAtOwn();
    }

    friend bool operator==(const TPixelStore& A, const TPixelStore& B) {
        return std::equal(A.begin(), A.end(), B.begin(), B.end());
    }
    friend bool operator==(const TPixelStore& A, const TPixelVector& B) {
        return std::equal(A.begin(), A.end(), B.begin(), B.end());
    }

private:
    void PointAtOwn() {
        data_ = own_.data();
        size_ = own_.size();
        lent_ = false;
    }

    TPixelVector own_;
    std::uint32_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool lent_ = false;
};

struct TBitmapImage {
    int Width = 0;
    int Height = 0;
    bool Monochrome = false;
    // Colour: rows of 0x00RRGGBB words, top row first, Stride words apart: Width pixels, then
    // up to Stride - Width words that belong to no pixel. The top byte stays 0. Stride is Width
    // except in a picture made for drawing onto (ForDrawing) and in lent pixels.
    TPixelStore Pixels;
    std::ptrdiff_t Stride = 0;
    // Monochrome: BitStride words per row, top row first; pixel x is bit x % 64 of word x / 64,
    // 1 is white. Bits past the width stay 0.
    std::vector<std::uint64_t> Bits;
    std::ptrdiff_t BitStride = 0;

    static std::ptrdiff_t WordsPerRow(int Width) { return (Width + 63) / 64; }

    TBitmapImage() = default;
    TBitmapImage(int Width, int Height, bool Monochrome);
    // A colour image whose pixels the caller writes, every one of them, before anyone reads.
    static TBitmapImage Unfilled(int Width, int Height);
    // A black colour image whose rows lie DrawingStride(Width) words apart, for a store that
    // many small pictures are drawn onto.
    static TBitmapImage ForDrawing(int Width, int Height);

    std::size_t Offset(int X, int Y) const {
        return static_cast<std::size_t>(Y) * static_cast<std::size_t>(Stride) +
               static_cast<std::size_t>(X);
    }
    bool Bit(int X, int Y) const {
        return (Bits[static_cast<std::size_t>(Y * BitStride + X / 64)] >> (X % 64)) & 1;
    }
    void SetBit(int X, int Y, bool Value);
    // The pixel word at (X, Y), white or black for a monochrome image.
    std::uint32_t PixelAt(int X, int Y) const;

    // Keeps the top-left pixels; new pixels are white in a monochrome image and black in a
    // colour one. The rows are packed, or laid out for drawing onto (ForDrawing).
    TBitmapImage Resized(int NewWidth, int NewHeight, bool LaidOutForDrawing = false) const;
    // The same picture in the other kind: white becomes 1 and every other colour 0; 1 becomes
    // white and 0 black.
    TBitmapImage Converted(bool ToMonochrome) const;
};

// What a bitmap remembers of the file it was read from, so that it writes the same picture
// back: the pixel format, the palette (0x00RRGGBB entries, duplicates kept) and, for palette
// formats, the stored index of every pixel, which stays right for each pixel that still has its
// palette entry's colour. The header fields that carry no picture are kept as read.
struct TStoredFormat {
    TPixelFormat PixelFormat = pf32bit;
    std::vector<std::uint32_t> Palette;
    std::shared_ptr<const TIndexVector> Indices;
    // Every pixel is still Palette[Indices[i]], as just read from a file: readers may then
    // classify pixels by the smaller indices. Cleared as soon as anyone may change a pixel.
    bool IndicesExact = false;
    // The alpha of every pixel, row after row (0 transparent, 255 opaque), as a PNG with
    // transparency gave it; kept only while every pixel is as read. Never written to a BMP.
    std::shared_ptr<const std::vector<std::uint8_t>> Alpha;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    bool ColorsUsedGiven = false;
    std::uint32_t ColorsImportant = 0;
    bool ImageSizeGiven = true;
};

} // namespace tav
