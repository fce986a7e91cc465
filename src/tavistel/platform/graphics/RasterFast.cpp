// The fast raster routine: a row at a time, with the source row brought into the destination's
// form first (mirrored, stretched or converted) unless it can be used in place, and loops that
// the compiler vectorises. Monochrome rows go 64 pixels to a word, and mask words that would
// leave the destination as it is are skipped.
#include "tavistel/platform/graphics/BitReverse.h"
#include "tavistel/platform/graphics/Raster.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tav {

namespace {

constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// For each byte of mask bits, the eight pixels' selection masks: white where the bit is 1.
constexpr std::array<std::array<std::uint32_t, 8>, 256> kBitSelect = [] {
    std::array<std::array<std::uint32_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit) table[byte][bit] = (byte >> bit) & 1 ? kRgbMask : 0;
    return table;
}();

// One row of a plain copy. Long rows that do not overlap go in 64-byte blocks, which the
// compiler turns into vector moves: from 4 KiB on the C library's memmove takes "rep movsb",
// which on an AMD EPYC copies a 1024-pixel row about a third slower. Below that its own vector
// loop is the faster one.
void CopyRow(std::uint32_t* Dest, const std::uint32_t* Source, std::size_t Count) {
    auto* d = reinterpret_cast<unsigned char*>(Dest);
    const auto* s = reinterpret_cast<const unsigned char*>(Source);
    const std::size_t bytes = Count * sizeof(std::uint32_t);
    const auto dAt = reinterpret_cast<std::uintptr_t>(d);
    const auto sAt = reinterpret_cast<std::uintptr_t>(s);
    constexpr std::size_t kBlockedFrom = 4096;
    if (bytes < kBlockedFrom || (dAt < sAt + bytes && sAt < dAt + bytes)) {
        std::memmove(d, s, bytes);
        return;
    }
    constexpr std::size_t kBlock = 64;
    std::size_t at = 0;
    for (; at + kBlock <= bytes; at += kBlock) std::memcpy(d + at, s + at, kBlock);
    if (at < bytes) std::memcpy(d + at, s + at, bytes - at);
}

// A small rectangle's rows (a sprite's area) lie far apart in pictures larger than the caches,
// and each is a miss in both: asked for all at once, the misses overlap instead of following
// one another row by row. The first and the last line of each row are asked for: every line
// costs more where the rows are in the cache already than it saves where they are not. Larger
// copies stream, and the processor's own prefetching keeps up.
constexpr std::size_t kAskedForAtMost = 8192; // bytes of each picture

void AskForRows(const std::uint32_t* First, std::ptrdiff_t Stride, int Rows, std::size_t Bytes,
                bool ForWriting) {
    for (int y = 0; y < Rows; ++y) {
        const auto* row = reinterpret_cast<const char*>(First + y * Stride);
        if (ForWriting) {
            __builtin_prefetch(row, 1);
            __builtin_prefetch(row + Bytes - 1, 1);
        } else {
            __builtin_prefetch(row, 0);
            __builtin_prefetch(row + Bytes - 1, 0);
        }
    }
}

std::uint64_t LowBits(int Count) {
    return Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
}

// 64 bits of a monochrome row from bit position Pos on; bits before 0 or past the row are 0.
std::uint64_t LoadBits(const std::uint64_t* Row, std::ptrdiff_t Words, std::int64_t Pos) {
    if (Pos < 0) return Pos <= -64 ? 0 : LoadBits(Row, Words, 0) << -Pos;
    std::int64_t word = Pos / 64;
    int shift = static_cast<int>(Pos % 64);
    std::uint64_t bits = word < Words ? Row[word] >> shift : 0;
    if (shift && word + 1 < Words) bits |= Row[word + 1] << (64 - shift);
    return bits;
}

std::uint64_t ReverseBits(std::uint64_t Bits) {
    std::uint64_t result = 0;
    for (int byte = 0; byte < 8; ++byte)
        result |= std::uint64_t{kReversedBits[(Bits >> (8 * byte)) & 0xFF]} << (56 - 8 * byte);
    return result;
}

// Bits standing for Count pixels: mask bits into pixel words (1: Set, 0: Clear).
void ExpandBits(std::uint64_t Bits, int Count, std::uint32_t Set, std::uint32_t Clear,
                std::uint32_t* Out) {
    std::uint32_t flip = Set ^ Clear;
    int whole = Count / 8 * 8;
    for (int b = 0; b < whole; b += 8) {
        const auto& select = kBitSelect[(Bits >> b) & 0xFF];
        std::uint32_t pixels[8]; // a local block, which the compiler knows aliases nothing
        for (int i = 0; i < 8; ++i) pixels[i] = Clear ^ (flip & select[i]);
        std::memcpy(Out + b, pixels, sizeof pixels);
    }
    for (int b = whole; b < Count; ++b) Out[b] = (Bits >> b) & 1 ? Set : Clear;
}

// 64 bits of a monochrome row for pixels Pos, Pos + Step, ... (Step 1 or -1).
std::uint64_t LoadBitRun(const std::uint64_t* Row, std::ptrdiff_t Words, std::int64_t Pos,
                         int Step) {
    return Step == 1 ? LoadBits(Row, Words, Pos) : ReverseBits(LoadBits(Row, Words, Pos - 63));
}

class TFastRaster {
public:
    explicit TFastRaster(const TRasterJob& Job) : job_(Job), dest_(*Job.Dest) {}

    void Run() {
        if (job_.Source == &dest_ && !ReadsRowsInOrder()) {
            // Rows would be overwritten before they are read: work from a copy.
            TBitmapImage before = dest_;
            TRasterJob copy = job_;
            copy.Source = &before;
            TFastRaster(copy).Run();
            return;
        }
        bool upward = job_.Source == &dest_ && job_.Y.First > job_.Y.SourceFirst;
        if (PlainCopy()) return CopyRows(upward);
        for (int n = 0; n < job_.Y.Count; ++n) {
            int i = upward ? job_.Y.Count - 1 - n : n;
            if (dest_.Monochrome)
                MonochromeRow(i);
            else
                ColourRow(i);
        }
    }

private:
    // An unstretched, unflipped copy within one picture works row by row, taking rows from the
    // end that the copy moves away from.
    bool ReadsRowsInOrder() const { return job_.Y.Step == 1; }

    // An unscaled, unmirrored colour copy: one CopyRow per row.
    bool PlainCopy() const {
        return job_.Rop == SRCCOPY && job_.Source && !job_.Source->Monochrome &&
               !dest_.Monochrome && job_.X.Step == 1 && job_.Y.Step == 1;
    }
    void CopyRows(bool Upward) {
        const TBitmapImage& source = *job_.Source;
        const auto count = static_cast<std::size_t>(job_.X.Count);
        const std::size_t bytes = count * sizeof(std::uint32_t);
        if (bytes > 0 && bytes * static_cast<std::size_t>(job_.Y.Count) <= kAskedForAtMost) {
            AskForRows(&source.Pixels[source.Offset(job_.X.SourceFirst, job_.Y.SourceFirst)],
                       source.Stride, job_.Y.Count, bytes, false);
            AskForRows(&dest_.Pixels[dest_.Offset(job_.X.First, job_.Y.First)], dest_.Stride,
                       job_.Y.Count, bytes, true);
        }
        for (int n = 0; n < job_.Y.Count; ++n) {
            int i = Upward ? job_.Y.Count - 1 - n : n;
            CopyRow(&dest_.Pixels[dest_.Offset(job_.X.First, job_.Y.First + i)],
                    &source.Pixels[source.Offset(job_.X.SourceFirst, job_.Y.SourceFirst + i)],
                    count);
        }
    }

    bool SourceRowCached(int SourceY) {
        bool cached = cachedRow_ == SourceY && job_.Source != &dest_;
        cachedRow_ = SourceY;
        return cached;
    }

    // --- colour destination ---

    void ColourRow(int I) {
        std::uint32_t* d = &dest_.Pixels[dest_.Offset(job_.X.First, job_.Y.First + I)];
        int n = job_.X.Count;
        const TBitmapImage* source = job_.Source;
        if (!source) return CombineNoSource(d, n);
        const TAxisMap& x = job_.X;
        int sy = job_.Y.Source(I);
        if (source->Monochrome && x.Unscaled() && (job_.Rop == SRCAND || job_.Rop == SRCPAINT))
            return MaskRow(d, n, sy);
        if (source != &dest_ && x.Step != 1 && !(x.Step == 0 && RowRepeats(I))) {
            // Straight from the source row, without staging it.
            const std::uint32_t* s = SourceRow(sy);
            if (x.Step == 0)
                return CombineFrom(d, s, n, [t = x.Table.data()](int j) { return t[j]; });
            return CombineFrom(d, s + x.SourceFirst, n, [](int j) { return -j; });
        }
        Combine(d, ColourSourceRow(sy, n), n);
    }

    // Whether a stretched row's source row also serves the next or the previous row, so that
    // gathering it once pays.
    bool RowRepeats(int I) const {
        const TAxisMap& y = job_.Y;
        if (y.Step != 0) return false;
        int sy = y.Source(I);
        return (I + 1 < y.Count && y.Source(I + 1) == sy) || (I > 0 && y.Source(I - 1) == sy);
    }

    // Source row SourceY as colour pixels in source coordinates; a monochrome row is expanded
    // into sourceRow_.
    const std::uint32_t* SourceRow(int SourceY) {
        const TBitmapImage& source = *job_.Source;
        if (!source.Monochrome) return &source.Pixels[source.Offset(0, SourceY)];
        if (expandedRow_ == SourceY) return sourceRow_.data();
        expandedRow_ = SourceY;
        sourceRow_.resize(static_cast<std::size_t>(source.Width));
        const std::uint64_t* bits =
            &source.Bits[static_cast<std::size_t>(SourceY * source.BitStride)];
        for (int x = 0; x < source.Width; x += 64)
            ExpandBits(bits[x / 64], std::min(64, source.Width - x), job_.DestBackground,
                       job_.DestText, &sourceRow_[static_cast<std::size_t>(x)]);
        return sourceRow_.data();
    }

    // The source row in destination form: in place when it can be, else in row_.
    const std::uint32_t* ColourSourceRow(int SourceY, int N) {
        const TBitmapImage& source = *job_.Source;
        const TAxisMap& x = job_.X;
        if (!source.Monochrome && x.Step == 1) {
            const std::uint32_t* s = &source.Pixels[source.Offset(x.SourceFirst, SourceY)];
            if (&source != &dest_ || job_.Rop == SRCCOPY) return s; // SRCCOPY moves with memmove
            row_.assign(s, s + N);
            return row_.data();
        }
        if (SourceRowCached(SourceY)) return row_.data();
        row_.resize(static_cast<std::size_t>(N));
        if (source.Monochrome && x.Unscaled()) {
            const std::uint64_t* bits =
                &source.Bits[static_cast<std::size_t>(SourceY * source.BitStride)];
            for (int j = 0; j < N; j += 64) {
                std::uint64_t word =
                    LoadBitRun(bits, source.BitStride, x.SourceFirst + x.Step * j, x.Step);
                ExpandBits(word, std::min(64, N - j), job_.DestBackground, job_.DestText,
                           &row_[static_cast<std::size_t>(j)]);
            }
        } else {
            const std::uint32_t* s = SourceRow(SourceY);
            for (int j = 0; j < N; ++j) row_[static_cast<std::size_t>(j)] = s[x.Source(j)];
        }
        return row_.data();
    }

    // A row straight from the source: pixel j takes S[Index(j)]. Four pixels a step, since the
    // loads through Index cannot be vectorised and the loop's own work would dominate.
    template <typename F>
    void CombineFrom(std::uint32_t* d, const std::uint32_t* s, int n, F Index) {
        switch (job_.Rop) {
        case SRCCOPY:
            return Gather(d, s, n, Index, [](std::uint32_t, std::uint32_t v) { return v; });
        case SRCAND:
            return Gather(d, s, n, Index, [](std::uint32_t o, std::uint32_t v) { return o & v; });
        case SRCPAINT:
            return Gather(d, s, n, Index, [](std::uint32_t o, std::uint32_t v) { return o | v; });
        default:
            return Gather(d, s, n, Index, [this](std::uint32_t o, std::uint32_t v) {
                return Rop3(job_.Rop, job_.Pattern, v, o) & kRgbMask;
            });
        }
    }

    template <typename F, typename G>
    static void Gather(std::uint32_t* d, const std::uint32_t* s, int n, F Index, G Op) {
        int j = 0;
        for (; j + 4 <= n; j += 4) {
            std::uint32_t v0 = s[Index(j)], v1 = s[Index(j + 1)], v2 = s[Index(j + 2)],
                          v3 = s[Index(j + 3)];
            d[j] = Op(d[j], v0);
            d[j + 1] = Op(d[j + 1], v1);
            d[j + 2] = Op(d[j + 2], v2);
            d[j + 3] = Op(d[j + 3], v3);
        }
        for (; j < n; ++j) d[j] = Op(d[j], s[Index(j)]);
    }

    void Combine(std::uint32_t* d, const std::uint32_t* s, int n) {
        switch (job_.Rop) {
        case SRCCOPY:
            std::memmove(d, s, static_cast<std::size_t>(n) * sizeof *d);
            break;
        case SRCAND:
            for (int j = 0; j < n; ++j) d[j] &= s[j];
            break;
        case SRCPAINT:
            for (int j = 0; j < n; ++j) d[j] |= s[j];
            break;
        case SRCINVERT:
            for (int j = 0; j < n; ++j) d[j] ^= s[j];
            break;
        default:
            for (int j = 0; j < n; ++j) d[j] = Rop3(job_.Rop, job_.Pattern, s[j], d[j]) & kRgbMask;
        }
    }

    void CombineNoSource(std::uint32_t* d, int n) {
        switch (job_.Rop) {
        case BLACKNESS:
            std::fill_n(d, n, 0u);
            break;
        case WHITENESS:
            std::fill_n(d, n, kRgbMask);
            break;
        case PATCOPY:
            std::fill_n(d, n, job_.Pattern);
            break;
        case DSTINVERT:
            for (int j = 0; j < n; ++j) d[j] ^= kRgbMask;
            break;
        default:
            for (int j = 0; j < n; ++j) d[j] = Rop3(job_.Rop, job_.Pattern, 0u, d[j]) & kRgbMask;
        }
    }

    // A mask ANDed or ORed onto colour pixels, 64 at a time. A word whose pixels would all
    // take the value that leaves the destination alone (white for AND, black for OR) is
    // skipped.
    void MaskRow(std::uint32_t* d, int n, int SourceY) {
        const TBitmapImage& source = *job_.Source;
        const std::uint64_t* bits =
            &source.Bits[static_cast<std::size_t>(SourceY * source.BitStride)];
        std::uint32_t set = job_.DestBackground, clear = job_.DestText;
        bool isAnd = job_.Rop == SRCAND;
        std::uint32_t neutral = isAnd ? kRgbMask : 0;
        for (int j = 0; j < n; j += 64) {
            int count = std::min(64, n - j);
            std::uint64_t live = LowBits(count);
            std::uint64_t word = LoadBitRun(bits, source.BitStride,
                                            job_.X.SourceFirst + job_.X.Step * j, job_.X.Step) &
                                 live;
            if ((word == live && set == neutral) || (word == 0 && clear == neutral) ||
                (set == neutral && clear == neutral))
                continue;
            std::uint32_t* out = d + j;
            if (count < 64) {
                std::uint32_t block[64];
                ExpandBits(word, count, set, clear, block);
                Combine(out, block, count);
                continue;
            }
            std::uint32_t flip = set ^ clear;
            for (int b = 0; b < 64; b += 8, out += 8) {
                std::uint32_t select[8]; // a local copy, which the compiler knows aliases nothing
                std::memcpy(select, kBitSelect[(word >> b) & 0xFF].data(), sizeof select);
                if (isAnd)
                    for (int i = 0; i < 8; ++i) out[i] &= clear ^ (flip & select[i]);
                else
                    for (int i = 0; i < 8; ++i) out[i] |= clear ^ (flip & select[i]);
            }
        }
    }

    // --- monochrome destination ---

    void MonochromeRow(int I) {
        int y = job_.Y.First + I;
        std::uint64_t* d = &dest_.Bits[static_cast<std::size_t>(y * dest_.BitStride)];
        int first = job_.X.First, end = job_.X.First + job_.X.Count;
        int firstWord = first / 64, lastWord = (end - 1) / 64;
        if (job_.Source) SourceBits(I, firstWord, lastWord);
        std::uint64_t pattern = job_.Pattern ? ~std::uint64_t{0} : 0;
        for (int w = firstWord; w <= lastWord; ++w) {
            std::uint64_t live = ~std::uint64_t{0};
            if (w == firstWord) live &= ~LowBits(first % 64);
            if (w == lastWord && end % 64) live &= LowBits(end % 64);
            std::uint64_t s = job_.Source ? bits_[static_cast<std::size_t>(w - firstWord)] : 0;
            std::uint64_t result = CombineWord(pattern, s, d[w]);
            d[w] = (d[w] & ~live) | (result & live);
        }
    }

    std::uint64_t CombineWord(std::uint64_t p, std::uint64_t s, std::uint64_t d) const {
        switch (job_.Rop) {
        case SRCCOPY:
            return s;
        case SRCAND:
            return s & d;
        case SRCPAINT:
            return s | d;
        case SRCINVERT:
            return s ^ d;
        case DSTINVERT:
            return ~d;
        case BLACKNESS:
            return 0;
        case WHITENESS:
            return ~std::uint64_t{0};
        default:
            return Rop3(job_.Rop, p, s, d);
        }
    }

    // The source bits of row I, placed at the destination's bit positions, in bits_ from the
    // destination word FirstWord on.
    void SourceBits(int I, int FirstWord, int LastWord) {
        const TBitmapImage& source = *job_.Source;
        const TAxisMap& x = job_.X;
        int sy = job_.Y.Source(I);
        if (SourceRowCached(sy)) return;
        bits_.assign(static_cast<std::size_t>(LastWord - FirstWord + 1), 0);
        if (source.Monochrome && x.Step == 1) {
            const std::uint64_t* row =
                &source.Bits[static_cast<std::size_t>(sy * source.BitStride)];
            std::int64_t shift = std::int64_t{x.SourceFirst} - x.First;
            for (int w = FirstWord; w <= LastWord; ++w)
                bits_[static_cast<std::size_t>(w - FirstWord)] =
                    LoadBits(row, source.BitStride, std::int64_t{w} * 64 + shift);
            return;
        }
        for (int j = 0; j < x.Count; ++j) {
            int sx = x.Source(j);
            bool bit = source.Monochrome
                           ? source.Bit(sx, sy)
                           : source.Pixels[source.Offset(sx, sy)] == job_.SourceBackground;
            int pos = x.First + j - FirstWord * 64;
            bits_[static_cast<std::size_t>(pos / 64)] |= std::uint64_t{bit} << (pos % 64);
        }
    }

    const TRasterJob& job_;
    TBitmapImage& dest_;
    int cachedRow_ = -1;
    int expandedRow_ = -1;
    std::vector<std::uint32_t> row_;
    std::vector<std::uint32_t> sourceRow_;
    std::vector<std::uint64_t> bits_;
};

} // namespace

void FastRaster(const TRasterJob& Job) {
    TFastRaster(Job).Run();
}

} // namespace tav
