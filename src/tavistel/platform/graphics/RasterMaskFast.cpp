// The fast routines of the mask operations. One walk over the rows serves every level; what
// differs is how a level handles up to 64 pixels at a time, the pixels of one mask word:
// - Classify: the key bits of 64 colour pixels (and, given somewhere to write, blackening
//   those that are the key);
// - ClassifyIndices: the key bits of 64 palette indices;
// - CopyOpaque: the source pixels under the opaque bits onto the destination, the others left;
// - CopySpan: the same for one run of at least 4 opaque pixels;
// - CopyRun: one run of any length, from a table of runs kept with the mask, the loads of a
//   short run all issued before its stores, as a library memcpy does;
// - CopyFrameRun: the same for the runs of a whole frame, whose lengths repeat from draw to
//   draw, so that a branch on the length costs less than the stores it saves;
// - Combine: (d AND (bit ? Background : Text)) OR s for every pixel.
// Each level's entry point is compiled for its instruction set and takes the walk and the
// level's steps in whole (flatten), so that none of them is a call.
#include "tavistel/platform/graphics/MaskBits.h"
#include "tavistel/platform/graphics/RasterMask.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TAVISTEL_X86_LEVELS 1
#define TAVISTEL_LEVEL(Features) __attribute__((target(Features)))
#define TAVISTEL_LEVEL_ENTRY(Features) __attribute__((target(Features), flatten))
#endif

namespace tav {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr std::uint64_t LowBits(int Count) {
    return Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
}

// Bits moved up or down by Count places, 0 to 64.
constexpr std::uint64_t Up(std::uint64_t Bits, int Count) {
    return Count >= 64 ? 0 : Bits << Count;
}
constexpr std::uint64_t Down(std::uint64_t Bits, int Count) {
    return Count >= 64 ? 0 : Bits >> Count;
}

// The palette indices whose pixels are the key: the entries of that colour, and every index
// past the palette when the key is black, since those pixels read as black.
class TKeyIndices {
public:
    // With more keys than this, comparing indices costs more than comparing pixels.
    static constexpr int MaxKeys = 4;

    TKeyIndices(const std::vector<std::uint32_t>& Palette, std::uint32_t Key) {
        for (std::size_t i = 0; i < isKey_.size(); ++i) {
            isKey_[i] = i < Palette.size() ? Palette[i] == Key : Key == 0;
            if (isKey_[i] && count_ < MaxKeys)
                keys_[static_cast<std::size_t>(count_)] = static_cast<std::uint8_t>(i);
            count_ += isKey_[i];
        }
    }

    bool Usable() const { return count_ <= MaxKeys; }
    int Count() const { return count_; }
    std::uint8_t Key(int I) const { return keys_[static_cast<std::size_t>(I)]; }
    bool IsKey(std::uint8_t Index) const { return isKey_[Index]; }

private:
    std::array<bool, 256> isKey_{};
    std::array<std::uint8_t, MaxKeys> keys_{};
    int count_ = 0;
};

// Puts a colour back into the pixels that an earlier build blackened: a 1 bit ORs in Restored,
// a 0 bit Text.
void RestoreColor(std::uint32_t* Pixels, int Count, std::uint64_t Bits, std::uint32_t Restored,
                  std::uint32_t Text) {
    for (int i = 0; i < Count; ++i) Pixels[i] |= (Bits >> i) & 1 ? Restored : Text;
}

// The opaque bits of a row of a sprite's frame are often one run (a disc, a ball, a figure):
// that run is copied with whole stores, without blending or reading the destination.
struct TSpan {
    int First = 0;
    int Length = 0; // 0 when the bits are not one run
};

constexpr TSpan OneSpan(std::uint64_t Bits) {
    if (Bits == 0) return {};
    const int first = std::countr_zero(Bits);
    const std::uint64_t run = Bits >> first;
    if ((run & (run + 1)) != 0) return {};
    return {first, std::countr_one(run)};
}

// One to three pixels: two 8-byte copies that may overlap, or one pixel.
inline void CopyFewPixels(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
    if (Count == 1) {
        Dest[0] = Source[0];
        return;
    }
    std::uint64_t head, tail;
    std::memcpy(&head, Source, sizeof head);
    std::memcpy(&tail, Source + Count - 2, sizeof tail);
    std::memcpy(Dest, &head, sizeof head);
    std::memcpy(Dest + Count - 2, &tail, sizeof tail);
}

// --- Portable ------------------------------------------------------------------------------

struct TPortable {
    // Blackened: the same pixels writable, or null to leave them.
    static std::uint64_t Classify(const std::uint32_t* Pixels, int Count, std::uint32_t Key,
                                  std::uint32_t* Blackened) {
        std::uint64_t bits = 0;
        for (int i = 0; i < Count; ++i) {
            const bool key = Pixels[i] == Key;
            bits |= std::uint64_t{key} << i;
            if (Blackened && key) Blackened[i] = 0;
        }
        return bits;
    }

    static std::uint64_t ClassifyIndices(const std::uint8_t* Indices, int Count,
                                         const TKeyIndices& Keys) {
        std::uint64_t bits = 0;
        for (int i = 0; i < Count; ++i) bits |= std::uint64_t{Keys.IsKey(Indices[i])} << i;
        return bits;
    }

    static void CopySpan(std::uint32_t* Dest, const std::uint32_t* Source, int First, int Length) {
        std::copy_n(Source + First, Length, Dest + First);
    }

    // Up to 32 pixels in four or eight copies of four that may overlap (the compiler's own
    // vector moves), without a branch on the length up to 16 (the runs of a sprite's rows have
    // every length); longer runs by the library.
    static void CopyRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 4) {
            CopyFewPixels(Dest, Source, Count);
        } else if (Count <= 16) {
            CopyFour(Dest, Source, 0, std::min(4, Count - 4), std::max(0, Count - 8), Count - 4);
        } else if (Count <= 32) {
            CopyFour(Dest, Source, 0, 4, 8, 12);
            CopyFour(Dest, Source, Count - 16, Count - 12, Count - 8, Count - 4);
        } else {
            std::memcpy(Dest, Source, static_cast<std::size_t>(Count) * sizeof *Dest);
        }
    }

    static void CopyFrameRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        CopyRun(Dest, Source, Count);
    }

    // Four pixels at each of the four offsets, all read before any is written.
    static void CopyFour(std::uint32_t* Dest, const std::uint32_t* Source, int A, int B, int C,
                         int D) {
        std::uint32_t a[4], b[4], c[4], d[4];
        std::memcpy(a, Source + A, sizeof a);
        std::memcpy(b, Source + B, sizeof b);
        std::memcpy(c, Source + C, sizeof c);
        std::memcpy(d, Source + D, sizeof d);
        std::memcpy(Dest + A, a, sizeof a);
        std::memcpy(Dest + B, b, sizeof b);
        std::memcpy(Dest + C, c, sizeof c);
        std::memcpy(Dest + D, d, sizeof d);
    }

    // Dest[i] = Source[Count - 1 - i]: a run mirrored.
    static void CopyRunReversed(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        for (int i = 0; i < Count; ++i) Dest[i] = Source[Count - 1 - i];
    }

    // Run by run of opaque bits.
    static void CopyOpaque(std::uint32_t* Dest, const std::uint32_t* Source, int,
                           std::uint64_t Opaque) {
        while (Opaque != 0) {
            const int start = std::countr_zero(Opaque);
            const int length = std::countr_one(Opaque >> start);
            std::copy_n(Source + start, length, Dest + start);
            Opaque &= ~LowBits(start + length);
        }
    }

    static void Combine(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                        std::uint64_t Transparent, std::uint32_t Background, std::uint32_t Text) {
        for (int i = 0; i < Count; ++i)
            Dest[i] = (Dest[i] & ((Transparent >> i) & 1 ? Background : Text)) | Source[i];
    }
};

#if TAVISTEL_X86_LEVELS

// --- SSE2: four pixels a step ----------------------------------------------------------------

// For each four bits, the four lanes: all ones under a 1 bit.
alignas(16) constexpr std::array<std::array<std::uint32_t, 4>, 16> kLanes4 = [] {
    std::array<std::array<std::uint32_t, 4>, 16> table{};
    for (unsigned bits = 0; bits < 16; ++bits)
        for (unsigned lane = 0; lane < 4; ++lane)
            table[bits][lane] = (bits >> lane) & 1 ? ~std::uint32_t{0} : 0;
    return table;
}();

struct TSse2 {
    TAVISTEL_LEVEL("sse2")
    static __m128i Lanes(std::uint64_t Bits) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes4[Bits & 15].data()));
    }

    TAVISTEL_LEVEL("sse2")
    static std::uint64_t Classify(const std::uint32_t* Pixels, int Count, std::uint32_t Key,
                                  std::uint32_t* Blackened) {
        const __m128i key = _mm_set1_epi32(static_cast<int>(Key));
        std::uint64_t bits = 0;
        int i = 0;
        for (; i + 16 <= Count; i += 16) {
            const auto* at = reinterpret_cast<const __m128i*>(Pixels + i);
            __m128i pixels[4], equal[4];
            for (int k = 0; k < 4; ++k) {
                pixels[k] = _mm_loadu_si128(at + k);
                equal[k] = _mm_cmpeq_epi32(pixels[k], key);
            }
            // Four lanes of all ones or zero words packed into sixteen bytes, one bit each.
            const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(equal[0], equal[1]),
                                                  _mm_packs_epi32(equal[2], equal[3]));
            bits |= static_cast<std::uint64_t>(_mm_movemask_epi8(bytes) & 0xFFFF) << i;
            if (Blackened)
                for (int k = 0; k < 4; ++k)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(Blackened + i) + k,
                                     _mm_andnot_si128(equal[k], pixels[k]));
        }
        for (; i + 4 <= Count; i += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels + i));
            const __m128i equal = _mm_cmpeq_epi32(pixels, key);
            bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(equal))) << i;
            if (Blackened)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(Blackened + i),
                                 _mm_andnot_si128(equal, pixels));
        }
        return bits | Up(TPortable::Classify(Pixels + i, Count - i, Key,
                                             Blackened ? Blackened + i : nullptr),
                         i);
    }

    TAVISTEL_LEVEL("sse2")
    static std::uint64_t ClassifyIndices(const std::uint8_t* Indices, int Count,
                                         const TKeyIndices& Keys) {
        std::uint64_t bits = 0;
        int i = 0;
        if (Keys.Count() > 0)
            for (; i + 16 <= Count; i += 16) {
                const __m128i bytes =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(Indices + i));
                __m128i equal = _mm_setzero_si128();
                for (int k = 0; k < Keys.Count(); ++k)
                    equal = _mm_or_si128(
                        equal,
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Keys.Key(k)))));
                bits |= static_cast<std::uint64_t>(_mm_movemask_epi8(equal) & 0xFFFF) << i;
            }
        return bits | Up(TPortable::ClassifyIndices(Indices + i, Count - i, Keys), i);
    }

    // The pixels [First, First + Length), Length at least 4, with whole stores only: the
    // last one overlaps the one before.
    TAVISTEL_LEVEL("sse2")
    static void CopySpan(std::uint32_t* Dest, const std::uint32_t* Source, int First, int Length) {
        const int last = First + Length - 4;
        for (int i = First; i < last; i += 4) Store(Dest + i, Load(Source + i));
        Store(Dest + last, Load(Source + last));
    }

    TAVISTEL_LEVEL("sse2")
    static __m128i Load(const std::uint32_t* At) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    }
    TAVISTEL_LEVEL("sse2")
    static void Store(std::uint32_t* At, __m128i Pixels) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(At), Pixels);
    }

    // 4 to 16 pixels in four stores that may overlap, without a branch on the length (the
    // runs of a sprite's rows have every length), up to 32 in eight; longer runs a vector at a
    // time, the last store overlapping the one before.
    TAVISTEL_LEVEL("sse2")
    static void CopyRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 4) {
            CopyFewPixels(Dest, Source, Count);
        } else if (Count <= 16) {
            const int second = std::min(4, Count - 4), third = std::max(0, Count - 8);
            const __m128i a = Load(Source), b = Load(Source + second);
            const __m128i c = Load(Source + third), d = Load(Source + Count - 4);
            Store(Dest, a);
            Store(Dest + second, b);
            Store(Dest + third, c);
            Store(Dest + Count - 4, d);
        } else if (Count <= 32) {
            const __m128i a = Load(Source), b = Load(Source + 4);
            const __m128i c = Load(Source + 8), d = Load(Source + 12);
            const __m128i e = Load(Source + Count - 16), f = Load(Source + Count - 12);
            const __m128i g = Load(Source + Count - 8), h = Load(Source + Count - 4);
            Store(Dest, a);
            Store(Dest + 4, b);
            Store(Dest + 8, c);
            Store(Dest + 12, d);
            Store(Dest + Count - 16, e);
            Store(Dest + Count - 12, f);
            Store(Dest + Count - 8, g);
            Store(Dest + Count - 4, h);
        } else {
            for (int i = 0; i < Count - 4; i += 4) Store(Dest + i, Load(Source + i));
            Store(Dest + Count - 4, Load(Source + Count - 4));
        }
    }

    TAVISTEL_LEVEL("sse2")
    static void CopyFrameRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        CopyRun(Dest, Source, Count);
    }

    TAVISTEL_LEVEL("sse2")
    static __m128i Reversed(__m128i Pixels) {
        return _mm_shuffle_epi32(Pixels, _MM_SHUFFLE(0, 1, 2, 3));
    }

    // A vector at a time from the far end of the source, the last store overlapping the one
    // before.
    TAVISTEL_LEVEL("sse2")
    static void CopyRunReversed(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 4) {
            TPortable::CopyRunReversed(Dest, Source, Count);
            return;
        }
        for (int i = 0; i < Count - 4; i += 4)
            Store(Dest + i, Reversed(Load(Source + Count - 4 - i)));
        Store(Dest + Count - 4, Reversed(Load(Source)));
    }

    TAVISTEL_LEVEL("sse2")
    static void CopyOpaque(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                           std::uint64_t Opaque) {
        // Eight pixels a test of the bits, as the wider levels take them: a test for every
        // four costs more in mispredicted branches than blending the four saves.
        int i = 0;
        for (; i + 8 <= Count; i += 8) {
            const std::uint64_t eight = (Opaque >> i) & 0xFF;
            if (eight == 0) continue;
            for (int half = 0; half < 8; half += 4) {
                auto* d = reinterpret_cast<__m128i*>(Dest + i + half);
                const __m128i s =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + i + half));
                const __m128i take = Lanes(eight >> half);
                _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(take, s),
                                                 _mm_andnot_si128(take, _mm_loadu_si128(d))));
            }
        }
        TPortable::CopyOpaque(Dest + i, Source + i, Count - i,
                              Down(Opaque, i) & LowBits(Count - i));
    }

    TAVISTEL_LEVEL("sse2")
    static void Combine(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                        std::uint64_t Transparent, std::uint32_t Background, std::uint32_t Text) {
        const __m128i background = _mm_set1_epi32(static_cast<int>(Background));
        const __m128i text = _mm_set1_epi32(static_cast<int>(Text));
        int i = 0;
        for (; i + 4 <= Count; i += 4) {
            auto* d = reinterpret_cast<__m128i*>(Dest + i);
            const __m128i under = Lanes(Transparent >> i);
            const __m128i keep =
                _mm_or_si128(_mm_and_si128(under, background), _mm_andnot_si128(under, text));
            _mm_storeu_si128(
                d, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(d), keep),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + i))));
        }
        TPortable::Combine(Dest + i, Source + i, Count - i, Down(Transparent, i), Background, Text);
    }
};

// --- AVX2: eight pixels a step ---------------------------------------------------------------

struct TAvx2 {
    // Eight lanes, all ones under the 1 bits of the low byte of Bits.
    TAVISTEL_LEVEL("avx2")
    static __m256i Lanes(std::uint64_t Bits) {
        const __m256i single = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        const __m256i spread = _mm256_set1_epi32(static_cast<int>(Bits & 0xFF));
        return _mm256_cmpeq_epi32(_mm256_and_si256(spread, single), single);
    }

    TAVISTEL_LEVEL("avx2")
    static std::uint64_t Classify(const std::uint32_t* Pixels, int Count, std::uint32_t Key,
                                  std::uint32_t* Blackened) {
        const __m256i key = _mm256_set1_epi32(static_cast<int>(Key));
        std::uint64_t bits = 0;
        int i = 0;
        for (; i + 8 <= Count; i += 8) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels + i));
            const __m256i equal = _mm256_cmpeq_epi32(pixels, key);
            bits |= static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_castsi256_ps(equal))) << i;
            if (Blackened)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(Blackened + i),
                                    _mm256_andnot_si256(equal, pixels));
        }
        return bits | Up(TPortable::Classify(Pixels + i, Count - i, Key,
                                             Blackened ? Blackened + i : nullptr),
                         i);
    }

    TAVISTEL_LEVEL("avx2")
    static std::uint64_t ClassifyIndices(const std::uint8_t* Indices, int Count,
                                         const TKeyIndices& Keys) {
        std::uint64_t bits = 0;
        int i = 0;
        if (Keys.Count() > 0)
            for (; i + 32 <= Count; i += 32) {
                const __m256i bytes =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Indices + i));
                __m256i equal = _mm256_setzero_si256();
                for (int k = 0; k < Keys.Count(); ++k)
                    equal = _mm256_or_si256(
                        equal,
                        _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(Keys.Key(k)))));
                bits |= static_cast<std::uint64_t>(
                            static_cast<std::uint32_t>(_mm256_movemask_epi8(equal)))
                        << i;
            }
        return bits | Up(TPortable::ClassifyIndices(Indices + i, Count - i, Keys), i);
    }

    // As TSse2::CopySpan, eight pixels a store, Length at least 4.
    TAVISTEL_LEVEL("avx2")
    static void CopySpan(std::uint32_t* Dest, const std::uint32_t* Source, int First, int Length) {
        if (Length < 8) return TSse2::CopySpan(Dest, Source, First, Length);
        const int last = First + Length - 8;
        for (int i = First; i < last; i += 8) Store(Dest + i, Load(Source + i));
        Store(Dest + last, Load(Source + last));
    }

    TAVISTEL_LEVEL("avx2")
    static __m256i Load(const std::uint32_t* At) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At));
    }
    TAVISTEL_LEVEL("avx2")
    static void Store(std::uint32_t* At, __m256i Pixels) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(At), Pixels);
    }

    // As SSE2's, eight pixels a vector: 8 to 32 in four stores.
    TAVISTEL_LEVEL("avx2")
    static void CopyRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 8) {
            TSse2::CopyRun(Dest, Source, Count);
        } else if (Count <= 32) {
            const int second = std::min(8, Count - 8), third = std::max(0, Count - 16);
            const __m256i a = Load(Source), b = Load(Source + second);
            const __m256i c = Load(Source + third), d = Load(Source + Count - 8);
            Store(Dest, a);
            Store(Dest + second, b);
            Store(Dest + third, c);
            Store(Dest + Count - 8, d);
        } else {
            for (int i = 0; i < Count - 8; i += 8) Store(Dest + i, Load(Source + i));
            Store(Dest + Count - 8, Load(Source + Count - 8));
        }
    }

    // As CopyRun, for the runs of a whole frame, whose lengths repeat from draw to draw: 8 to
    // 16 pixels in two stores and up to 32 in four, told apart by a branch that the processor
    // learns.
    TAVISTEL_LEVEL("avx2")
    static void CopyFrameRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 8 || Count > 32) return CopyRun(Dest, Source, Count);
        const __m256i first = Load(Source), last = Load(Source + Count - 8);
        if (Count > 16) {
            const __m256i second = Load(Source + 8), third = Load(Source + Count - 16);
            Store(Dest + 8, second);
            Store(Dest + Count - 16, third);
        }
        Store(Dest, first);
        Store(Dest + Count - 8, last);
    }

    TAVISTEL_LEVEL("avx2")
    static __m256i Reversed(__m256i Pixels) {
        return _mm256_permutevar8x32_epi32(Pixels, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }

    TAVISTEL_LEVEL("avx2")
    static void CopyRunReversed(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        if (Count < 8) {
            TSse2::CopyRunReversed(Dest, Source, Count);
            return;
        }
        for (int i = 0; i < Count - 8; i += 8)
            Store(Dest + i, Reversed(Load(Source + Count - 8 - i)));
        Store(Dest + Count - 8, Reversed(Load(Source)));
    }

    TAVISTEL_LEVEL("avx2")
    static void CopyOpaque(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                           std::uint64_t Opaque) {
        int i = 0;
        for (; i + 8 <= Count; i += 8) {
            const std::uint64_t eight = (Opaque >> i) & 0xFF;
            if (eight == 0) continue;
            auto* d = reinterpret_cast<__m256i*>(Dest + i);
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + i));
            _mm256_storeu_si256(
                d, eight == 0xFF ? s : _mm256_blendv_epi8(_mm256_loadu_si256(d), s, Lanes(eight)));
        }
        TPortable::CopyOpaque(Dest + i, Source + i, Count - i,
                              Down(Opaque, i) & LowBits(Count - i));
    }

    TAVISTEL_LEVEL("avx2")
    static void Combine(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                        std::uint64_t Transparent, std::uint32_t Background, std::uint32_t Text) {
        const __m256i background = _mm256_set1_epi32(static_cast<int>(Background));
        const __m256i text = _mm256_set1_epi32(static_cast<int>(Text));
        int i = 0;
        for (; i + 8 <= Count; i += 8) {
            auto* d = reinterpret_cast<__m256i*>(Dest + i);
            const __m256i keep = _mm256_blendv_epi8(text, background, Lanes(Transparent >> i));
            _mm256_storeu_si256(
                d,
                _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(d), keep),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + i))));
        }
        TPortable::Combine(Dest + i, Source + i, Count - i, Down(Transparent, i), Background, Text);
    }
};

// --- AVX-512: sixteen pixels a step, the mask bits straight in a mask register ----------------

struct TAvx512 {
    TAVISTEL_LEVEL("avx512f,avx512bw")
    static __mmask16 Lanes16(int Count) {
        return static_cast<__mmask16>(Count >= 16 ? 0xFFFF : (1u << Count) - 1);
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static std::uint64_t Classify(const std::uint32_t* Pixels, int Count, std::uint32_t Key,
                                  std::uint32_t* Blackened) {
        const __m512i key = _mm512_set1_epi32(static_cast<int>(Key));
        std::uint64_t bits = 0;
        for (int i = 0; i < Count; i += 16) {
            const __mmask16 lanes = Lanes16(Count - i);
            const __m512i pixels = _mm512_maskz_loadu_epi32(lanes, Pixels + i);
            const __mmask16 equal = _mm512_mask_cmpeq_epi32_mask(lanes, pixels, key);
            bits |= std::uint64_t{equal} << i;
            if (Blackened) _mm512_mask_storeu_epi32(Blackened + i, equal, _mm512_setzero_si512());
        }
        return bits;
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static std::uint64_t ClassifyIndices(const std::uint8_t* Indices, int Count,
                                         const TKeyIndices& Keys) {
        const __mmask64 lanes = LowBits(Count);
        const __m512i bytes = _mm512_maskz_loadu_epi8(lanes, Indices);
        __mmask64 equal = 0;
        for (int k = 0; k < Keys.Count(); ++k)
            equal |= _mm512_mask_cmpeq_epi8_mask(lanes, bytes,
                                                 _mm512_set1_epi8(static_cast<char>(Keys.Key(k))));
        return equal;
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void CopySpan(std::uint32_t* Dest, const std::uint32_t* Source, int First, int Length) {
        CopyOpaque(Dest + First, Source + First, Length, LowBits(Length));
    }

    // AVX2's: whole stores, which every processor with AVX-512 runs at full speed, where
    // masked stores are slow on some.
    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void CopyRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        TAvx2::CopyRun(Dest, Source, Count);
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void CopyFrameRun(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        TAvx2::CopyFrameRun(Dest, Source, Count);
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void CopyRunReversed(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
        TAvx2::CopyRunReversed(Dest, Source, Count);
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void CopyOpaque(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                           std::uint64_t Opaque) {
        for (int i = 0; i < Count; i += 16) {
            const auto take = static_cast<__mmask16>(Opaque >> i);
            if (take == 0) continue;
            _mm512_mask_storeu_epi32(Dest + i, take, _mm512_maskz_loadu_epi32(take, Source + i));
        }
    }

    TAVISTEL_LEVEL("avx512f,avx512bw")
    static void Combine(std::uint32_t* Dest, const std::uint32_t* Source, int Count,
                        std::uint64_t Transparent, std::uint32_t Background, std::uint32_t Text) {
        const __m512i background = _mm512_set1_epi32(static_cast<int>(Background));
        const __m512i text = _mm512_set1_epi32(static_cast<int>(Text));
        for (int i = 0; i < Count; i += 16) {
            const __mmask16 lanes = Lanes16(Count - i);
            const __m512i keep =
                _mm512_mask_blend_epi32(static_cast<__mmask16>(Transparent >> i), text, background);
            const __m512i d = _mm512_maskz_loadu_epi32(lanes, Dest + i);
            const __m512i s = _mm512_maskz_loadu_epi32(lanes, Source + i);
            _mm512_mask_storeu_epi32(Dest + i, lanes,
                                     _mm512_or_si512(_mm512_and_si512(d, keep), s));
        }
    }
};

#endif // TAVISTEL_X86_LEVELS

// --- The walk over the rows ------------------------------------------------------------------

template <class Level>
inline void KeyMaskRows(const TKeyMaskJob& Job, const TKeyIndices* Keys) {
    const TRect& r = Job.Area;
    TBitmapImage& mask = *Job.Mask;
    const int width = r.Width();
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint64_t* maskRow = mask.Bits.data() + y * mask.BitStride;
        const std::size_t start = Job.Colour->Offset(r.Left, y);
        for (int x = 0; x < width; x += 64) {
            const int count = std::min(64, width - x);
            std::uint64_t bits;
            if (Keys) {
                bits = Level::ClassifyIndices(Job.Indices + start + x, count, *Keys);
            } else {
                std::uint32_t* writable =
                    Job.Writable ? Job.Writable->Pixels.data() + start + x : nullptr;
                if (Job.Restore)
                    RestoreColor(writable, count, ReadMaskBits(maskRow, mask.BitStride, r.Left + x),
                                 Job.Restored, Job.RestoredText);
                bits = Level::Classify(Job.Colour->Pixels.data() + start + x, count, Job.Key,
                                       Job.Blacken ? writable : nullptr);
            }
            WriteMaskBits(maskRow, r.Left + x, count, bits);
        }
    }
}

template <class Level>
inline void MaskedCopyRows(const TMaskedCopyJob& Job) {
    const int width = Job.Area.Width();
    const int height = Job.Area.Height();
    // The frame's columns and rows that land inside the clip.
    const int first = std::max(0, Job.Clip.Left - Job.X);
    const int end = std::min(width, Job.Clip.Right - Job.X);
    const int top = std::max(0, Job.Clip.Top - Job.Y);
    const int bottom = std::min(height, Job.Clip.Bottom - Job.Y);
    if (first >= end || top >= bottom) return;
    // Everything the rows need, in locals: the stores below may alias anything, and would
    // otherwise make the compiler fetch each of these again for every row.
    const TBitmapImage& mask = *Job.Mask;
    const std::uint64_t* const maskBits = mask.Bits.data();
    const std::ptrdiff_t maskStride = mask.BitStride;
    const int maskLeft = Job.Area.Left;
    const int areaTop = Job.Area.Top;
    const int destY = Job.Y;
    const std::uint32_t* const sourceLeft = Job.Source->Pixels.data() + Job.Area.Left;
    const std::ptrdiff_t sourceStride = Job.Source->Stride;
    // Destination pixels of the first clipped column, row by row.
    std::uint32_t* const destFirst = Job.Dest->Pixels.data() + Job.Dest->Offset(Job.X + first, 0);
    const std::ptrdiff_t destStride = Job.Dest->Stride;
    const std::uint32_t background = Job.Background;
    const std::uint32_t text = Job.Text;
    const bool mirrorX = Job.MirrorX;
    const bool mirrorY = Job.MirrorY;
    const bool skipTransparent = Job.SourceBlackUnderMask && background == kWhite && text == 0;
    if (skipTransparent && Job.Runs && Job.Runs->Width == width && Job.Runs->Height == height) {
        // Frame column c lands on column c, or width - 1 - c when mirrored, its run reversed.
        // Each walk has an unmirrored loop and a mirrored one, which the compiler would not
        // take apart itself.
        const TOpaqueRuns::TRun* const runs = Job.Runs->Runs.data();
        if (first == 0 && end == width && top == 0 && bottom == height) {
            // The whole frame, the usual case: one loop over the runs, rows upwards when
            // mirrored.
            const std::ptrdiff_t rowStep = mirrorY ? -destStride : destStride;
            std::uint32_t* const d = destFirst + (destY + (mirrorY ? height - 1 : 0)) * destStride;
            const std::uint32_t* const s = sourceLeft + areaTop * sourceStride;
            const std::size_t count = Job.Runs->Runs.size();
            if (!mirrorX) {
                for (std::size_t k = 0; k < count; ++k) {
                    const TOpaqueRuns::TRun run = runs[k];
                    Level::CopyFrameRun(d + run.Row * rowStep + run.First,
                                        s + run.Row * sourceStride + run.First, run.Length);
                }
                return;
            }
            for (std::size_t k = 0; k < count; ++k) {
                const TOpaqueRuns::TRun run = runs[k];
                Level::CopyRunReversed(d + run.Row * rowStep + width - run.First - run.Length,
                                       s + run.Row * sourceStride + run.First, run.Length);
            }
            return;
        }
        // Clipped: the rows inside the clip, each run cut to the columns [first, end).
        const std::uint32_t* const rowStart = Job.Runs->RowStart.data();
        if (!mirrorX) {
            // A row's pointers stepped.
            const int frameStep = mirrorY ? -1 : 1;
            const std::ptrdiff_t sourceStep = frameStep * sourceStride;
            int frameRow = mirrorY ? height - 1 - top : top;
            std::uint32_t* d = destFirst + (destY + top) * destStride - first;
            const std::uint32_t* s = sourceLeft + (areaTop + frameRow) * sourceStride;
            for (int row = top; row < bottom;
                 ++row, frameRow += frameStep, d += destStride, s += sourceStep) {
                const std::uint32_t last = rowStart[frameRow + 1];
                for (std::uint32_t k = rowStart[frameRow]; k < last; ++k) {
                    const TOpaqueRuns::TRun run = runs[k];
                    const int from = std::max(run.First, first);
                    const int to = std::min(run.First + run.Length, end);
                    if (from < to) Level::CopyRun(d + from, s + from, to - from);
                }
            }
            return;
        }
        for (int row = top; row < bottom; ++row) {
            const int frameRow = mirrorY ? height - 1 - row : row;
            std::uint32_t* const d = destFirst + (destY + row) * destStride;
            const std::uint32_t* const s = sourceLeft + (areaTop + frameRow) * sourceStride;
            const std::uint32_t last = rowStart[frameRow + 1];
            for (std::uint32_t k = rowStart[frameRow]; k < last; ++k) {
                const TOpaqueRuns::TRun run = runs[k];
                const int left = width - run.First - run.Length;
                const int from = std::max(left, first);
                const int to = std::min(left + run.Length, end);
                if (from < to)
                    Level::CopyRunReversed(d + (from - first), s + (width - to), to - from);
            }
        }
        return;
    }
    if (skipTransparent && !mirrorX && width <= 64) {
        // A sprite's frame, the common case: one word of mask bits a row, and only the opaque
        // pixels to copy, a row's one run of them (where there is one) with whole stores.
        const std::uint64_t columns = LowBits(end) & ~LowBits(first);
        for (int row = top; row < bottom; ++row) {
            const int sourceY = areaTop + (mirrorY ? height - 1 - row : row);
            const std::uint64_t opaque =
                (~ReadMaskBits(maskBits + sourceY * maskStride, maskStride, maskLeft) & columns) >>
                first;
            std::uint32_t* const d = destFirst + (destY + row) * destStride;
            const std::uint32_t* const s = sourceLeft + sourceY * sourceStride + first;
            if (const TSpan span = OneSpan(opaque); span.Length >= 4)
                Level::CopySpan(d, s, span.First, span.Length);
            else if (opaque != 0)
                Level::CopyOpaque(d, s, end - first, opaque);
        }
        return;
    }
    for (int row = top; row < bottom; ++row) {
        const int sourceY = areaTop + (mirrorY ? height - 1 - row : row);
        const std::uint64_t* bits = maskBits + sourceY * maskStride;
        const std::uint32_t* s = sourceLeft + sourceY * sourceStride;
        std::uint32_t* d = destFirst + (destY + row) * destStride - first;
        if (mirrorX) {
            // Frame column c lands on column width - 1 - c.
            for (int c = first; c < end; ++c) {
                const int from = width - 1 - c;
                d[c] = (d[c] & (mask.Bit(maskLeft + from, sourceY) ? background : text)) | s[from];
            }
            continue;
        }
        for (int c = first; c < end; c += 64) {
            const int count = std::min(64, end - c);
            const std::uint64_t transparent =
                ReadMaskBits(bits, maskStride, maskLeft + c) & LowBits(count);
            if (skipTransparent) {
                const std::uint64_t opaque = ~transparent & LowBits(count);
                if (opaque != 0) Level::CopyOpaque(d + c, s + c, count, opaque);
            } else {
                Level::Combine(d + c, s + c, count, transparent, background, text);
            }
        }
    }
}

#if TAVISTEL_X86_LEVELS
TAVISTEL_LEVEL_ENTRY("sse2")
void KeyMaskSse2(const TKeyMaskJob& Job, const TKeyIndices* Keys) {
    KeyMaskRows<TSse2>(Job, Keys);
}
TAVISTEL_LEVEL_ENTRY("avx2")
void KeyMaskAvx2(const TKeyMaskJob& Job, const TKeyIndices* Keys) {
    KeyMaskRows<TAvx2>(Job, Keys);
}
TAVISTEL_LEVEL_ENTRY("avx512f,avx512bw")
void KeyMaskAvx512(const TKeyMaskJob& Job, const TKeyIndices* Keys) {
    KeyMaskRows<TAvx512>(Job, Keys);
}
TAVISTEL_LEVEL_ENTRY("sse2")
void MaskedCopySse2(const TMaskedCopyJob& Job) {
    MaskedCopyRows<TSse2>(Job);
}
TAVISTEL_LEVEL_ENTRY("avx2")
void MaskedCopyAvx2(const TMaskedCopyJob& Job) {
    MaskedCopyRows<TAvx2>(Job);
}
TAVISTEL_LEVEL_ENTRY("avx512f,avx512bw")
void MaskedCopyAvx512(const TMaskedCopyJob& Job) {
    MaskedCopyRows<TAvx512>(Job);
}
#endif

} // namespace

void FastRaster(const TKeyMaskJob& Job, TRasterLevel Level) {
    if (Job.Area.Width() <= 0 || Job.Area.Height() <= 0) return;
    std::optional<TKeyIndices> keys;
    if (Job.Indices && Job.Palette && !Job.Restore && !Job.Blacken) {
        keys.emplace(*Job.Palette, Job.Key);
        if (!keys->Usable()) keys.reset();
    }
    const TKeyIndices* byIndex = keys ? &*keys : nullptr;
    switch (Level) {
#if TAVISTEL_X86_LEVELS
    case TRasterLevel::Sse2:
        return KeyMaskSse2(Job, byIndex);
    case TRasterLevel::Avx2:
        return KeyMaskAvx2(Job, byIndex);
    case TRasterLevel::Avx512:
        return KeyMaskAvx512(Job, byIndex);
#endif
    default:
        return KeyMaskRows<TPortable>(Job, byIndex);
    }
}

void FastRaster(const TMaskedCopyJob& Job, TRasterLevel Level) {
    switch (Level) {
#if TAVISTEL_X86_LEVELS
    case TRasterLevel::Sse2:
        return MaskedCopySse2(Job);
    case TRasterLevel::Avx2:
        return MaskedCopyAvx2(Job);
    case TRasterLevel::Avx512:
        return MaskedCopyAvx512(Job);
#endif
    default:
        return MaskedCopyRows<TPortable>(Job);
    }
}

} // namespace tav
