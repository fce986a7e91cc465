// Building a frame's mask. The recipe is GDI's (copies with raster operations between the
// strips); the direct build gives the same pixels in one pass over the frame and learns the
// opaque runs for drawing. The recipe remains for what the direct build does not cover: a
// monochrome strip, a clip region on the strip's canvas, a rectangle outside the strips.
#include "toolkit/MaskBits.h"
#include "toolkit/Sprframe.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tav {

namespace {

// Puts a colour back into the pixels that the last build blackened: a white mask bit ORs in
// Transparent, a black one Text (the strip canvas's text colour, black unless changed).
void RestoreColor(std::uint32_t* Pixels, int Count, std::uint64_t MaskBits,
                  std::uint32_t Transparent, std::uint32_t Text) {
    for (int i = 0; i < Count; ++i) Pixels[i] |= (MaskBits >> i) & 1 ? Transparent : Text;
}

// The mask bits of Count pixels (1 where the pixel equals Key); Blacken clears those pixels.
std::uint64_t Classify(std::uint32_t* Pixels, int Count, std::uint32_t Key, bool Blacken) {
    std::uint64_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(static_cast<int>(Key));
    for (; i + 16 <= Count; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(Pixels + i);
        __m128i pixels[4], equal[4];
        for (int k = 0; k < 4; ++k) {
            pixels[k] = _mm_loadu_si128(at + k);
            equal[k] = _mm_cmpeq_epi32(pixels[k], key);
        }
        // Four lanes of all-ones or zero words packed into sixteen bytes, one bit each.
        __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(equal[0], equal[1]),
                                        _mm_packs_epi32(equal[2], equal[3]));
        bits |= static_cast<std::uint64_t>(_mm_movemask_epi8(bytes) & 0xFFFF) << i;
        if (Blacken)
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(at + k, _mm_andnot_si128(equal[k], pixels[k]));
    }
    for (; i + 4 <= Count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(Pixels + i);
        __m128i pixels = _mm_loadu_si128(at);
        __m128i equal = _mm_cmpeq_epi32(pixels, key);
        bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(equal))) << i;
        if (Blacken) _mm_storeu_si128(at, _mm_andnot_si128(equal, pixels));
    }
#endif
    for (; i < Count; ++i) {
        bool equal = Pixels[i] == Key;
        bits |= static_cast<std::uint64_t>(equal) << i;
        if (Blacken && equal) Pixels[i] = 0;
    }
    return bits;
}

// The palette indices whose pixels equal a key colour: the entries of that colour, and every
// index past the palette when the key is black, since those pixels read as black.
class TKeyIndices {
public:
    TKeyIndices(const std::vector<std::uint32_t>& Palette, std::uint32_t Key) {
        for (std::size_t i = 0; i < isKey_.size(); ++i) {
            isKey_[i] = i < Palette.size() ? Palette[i] == Key : Key == 0;
#if defined(__SSE2__)
            if (isKey_[i] && count_ < kMaxKeys) keys_[count_] = _mm_set1_epi8(static_cast<char>(i));
#endif
            count_ += isKey_[i];
        }
    }

    // With more keys than this, classifying by index costs more than by pixel.
    bool Usable() const {
        return count_ <= kMaxKeys;
    }

    // The mask bits of Count (at most 64) pixels: 1 where the pixel's index is a key.
    std::uint64_t Classify(const std::uint8_t* Indices, int Count) const {
        if (count_ == 0) return 0;
        std::uint64_t bits = 0;
        int i = 0;
#if defined(__SSE2__)
        // Sixteen indices at a time, one byte comparison per key; a whole block against the
        // usual single key without a loop.
        auto equal16 = [&](int At, int Keys) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Indices + At));
            __m128i equal = _mm_cmpeq_epi8(bytes, keys_[0]);
            for (int k = 1; k < Keys; ++k)
                equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes, keys_[k]));
            return static_cast<std::uint64_t>(_mm_movemask_epi8(equal) & 0xFFFF);
        };
        if (Count == 64 && count_ == 1)
            return equal16(0, 1) | equal16(16, 1) << 16 | equal16(32, 1) << 32 |
                   equal16(48, 1) << 48;
        for (; i + 16 <= Count; i += 16) bits |= equal16(i, count_) << i;
#endif
        for (; i < Count; ++i) bits |= std::uint64_t{isKey_[Indices[i]]} << i;
        return bits;
    }

private:
    static constexpr int kMaxKeys = 4;

    std::array<bool, 256> isKey_{};
    int count_ = 0;
#if defined(__SSE2__)
    // Each key in all sixteen bytes.
    __m128i keys_[kMaxKeys]{};
#endif
};

} // namespace

void TFrame::BuildMask(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TFrameList::TOwnChange own(list);
    list.ReplaceMask();
    cleanAt_.reset();
    if (InsideStrips() && !list.Strip().Monochrome() && list.Mask().Monochrome() &&
        !list.StripCanvas().HasClipRegion()) {
        BuildMaskDirect(Color, Fresh);
        cleanAt_ = list.OutsideChanges();
    } else {
        BuildMaskByRecipe(Color, Fresh);
    }
}

void TFrame::BuildMaskDirect(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TIOBitmap& strip = list.Strip();
    TIOBitmap& mask = list.Mask();
    TCanvas& canvas = strip.Canvas();
    const bool restore = list.TransparentColor() != 0 && !Fresh;
    const bool blacken = Color != 0;
    TRect r = StripRect();
    if (!IsRectEmpty(r)) {
        const std::uint32_t transparent = ColorToPixel(list.TransparentColor());
        const std::uint32_t text = ColorToPixel(canvas.TextColor());
        const std::uint32_t key = ColorToPixel(Color);
        TBitmapImage& bits = mask.MutableImage();
        // A strip just read and not to be blackened: the palette indices tell the same as the
        // pixels in a quarter of the bytes.
        const TIndexVector* indices = strip.ExactIndices();
        std::optional<TKeyIndices> keys;
        if (indices && !restore && !blacken) keys.emplace(strip.Palette(), key);
        if (keys && keys->Usable()) {
            const TBitmapImage& image = strip.Image();
            for (int y = r.Top; y < r.Bottom; ++y) {
                const std::uint8_t* row = indices->data() + image.Offset(r.Left, y);
                std::uint64_t* maskRow = bits.Bits.data() + y * bits.BitStride;
                for (int x = 0; x < r.Width(); x += 64) {
                    int count = std::min(64, r.Width() - x);
                    WriteMaskBits(maskRow, r.Left + x, count, keys->Classify(row + x, count));
                }
            }
        } else {
            TBitmapImage& pixels = strip.MutableImage();
            for (int y = r.Top; y < r.Bottom; ++y) {
                std::uint32_t* row = pixels.Pixels.data() + pixels.Offset(r.Left, y);
                std::uint64_t* maskRow = bits.Bits.data() + y * bits.BitStride;
                for (int x = 0; x < r.Width(); x += 64) {
                    int count = std::min(64, r.Width() - x);
                    if (restore)
                        RestoreColor(row + x, count,
                                     ReadMaskBits(maskRow, bits.BitStride, r.Left + x), transparent,
                                     text);
                    WriteMaskBits(maskRow, r.Left + x, count,
                                  Classify(row + x, count, key, blacken));
                }
            }
            strip.Changed();
        }
        mask.Changed();
    }
    // The strip canvas ends with the colours that the recipe leaves in it.
    if (blacken) {
        canvas.SetBackgroundColor(clWhite);
        canvas.SetTextColor(clBlack);
    } else {
        canvas.SetBackgroundColor(Color);
    }
}

void TFrame::BuildMaskByRecipe(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TCanvas& strip = list.StripCanvas();
    TCanvas& mask = list.Mask().Canvas();
    TRect r = StripRect();
    auto copy = [&](TCanvas& Dest, const TCanvas* Source, TCopyMode Rop) {
        BitBlt(Dest, r.Left, r.Top, r.Width(), r.Height(), Source, r.Left, r.Top, Rop);
    };
    // Undo the last blackening: white mask bits OR the old transparent colour back in.
    if (list.TransparentColor() != 0 && !Fresh) {
        TColor previous = strip.SetBackgroundColor(list.TransparentColor());
        copy(strip, &mask, SRCPAINT);
        strip.SetBackgroundColor(previous);
    }
    // Classify: pixels of the strip canvas's background colour give white bits.
    strip.SetBackgroundColor(Color);
    copy(mask, &strip, SRCCOPY);
    if (Color == 0) return;
    // Blacken: AND the strip with the inverted mask (white over opaque pixels).
    copy(mask, nullptr, DSTINVERT);
    strip.SetBackgroundColor(clWhite);
    strip.SetTextColor(clBlack);
    copy(strip, &mask, SRCAND);
    copy(mask, nullptr, DSTINVERT);
}

} // namespace tav
