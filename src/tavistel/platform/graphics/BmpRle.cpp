#include "tavistel/platform/graphics/BmpRle.h"

namespace tav {

namespace {

// Walks the picture from its bottom-left pixel the way the codes move.
class TRleCursor {
public:
    TRleCursor(int Width, int Height, std::uint8_t* Indices)
        : width_(Width), height_(Height), indices_(Indices) {}

    bool Done() const { return row_ >= height_; }
    void Put(std::uint8_t Index) {
        if (x_ < width_ && row_ < height_)
            indices_[static_cast<std::size_t>(height_ - 1 - row_) *
                         static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x_)] = Index;
        ++x_;
    }
    void NextLine() {
        x_ = 0;
        ++row_;
    }
    void Move(int Right, int Up) {
        x_ += Right;
        row_ += Up;
    }

private:
    int width_;
    int height_;
    std::uint8_t* indices_;
    std::int64_t x_ = 0;
    std::int64_t row_ = 0;
};

// The I-th pixel of a group of packed pixels starting at Bytes.
std::uint8_t PackedPixel(const std::uint8_t* Bytes, int BitsPerPixel, int I) {
    if (BitsPerPixel == 8) return Bytes[I];
    std::uint8_t pair = Bytes[I / 2];
    return I % 2 == 0 ? static_cast<std::uint8_t>(pair >> 4) : static_cast<std::uint8_t>(pair & 15);
}

} // namespace

void DecodeRle(const std::uint8_t* Data, std::size_t Size, int BitsPerPixel, int Width, int Height,
               std::uint8_t* Indices) {
    TRleCursor cursor(Width, Height, Indices);
    std::size_t pos = 0;
    while (pos + 2 <= Size && !cursor.Done()) {
        int count = Data[pos];
        std::uint8_t value = Data[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run repeats one pixel, or for RLE4 alternates the byte's two pixels.
            const std::uint8_t pair[2] = {value, value};
            for (int i = 0; i < count; ++i) cursor.Put(PackedPixel(pair, BitsPerPixel, i % 2));
            continue;
        }
        switch (value) {
        case 0:
            cursor.NextLine();
            break;
        case 1:
            return;
        case 2:
            if (pos + 2 > Size) return;
            cursor.Move(Data[pos], Data[pos + 1]);
            pos += 2;
            break;
        default: {
            // Absolute mode: `value` literal pixels, padded to a whole 16-bit word.
            std::size_t bytes = BitsPerPixel == 8 ? value : (value + 1u) / 2;
            if (pos + bytes > Size) return;
            for (int i = 0; i < value; ++i) cursor.Put(PackedPixel(&Data[pos], BitsPerPixel, i));
            pos += bytes + (bytes & 1);
        }
        }
    }
}

} // namespace tav
