#include "tavistel/platform/graphics/PaletteLookup.h"

#include "tavistel/platform/graphics/RasterLevel.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TAVISTEL_X86_LOOKUP 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define TAVISTEL_VBMI_LOOKUP 1
#endif

namespace tav {

namespace {

// Two pixels a store: one store a pixel keeps the processor's store queue full.
void LookUpEach(const std::array<std::uint32_t, 256>& Colors, const std::uint8_t* Indices,
                std::uint32_t* Pixels, std::size_t Count) {
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    std::size_t i = 0;
    for (; i + 2 <= Count; i += 2) {
        const std::uint64_t first = Colors[Indices[i]];
        const std::uint64_t second = Colors[Indices[i + 1]];
        const std::uint64_t two = littleEndian ? first | second << 32 : second | first << 32;
        std::memcpy(Pixels + i, &two, sizeof two);
    }
    if (i < Count) Pixels[i] = Colors[Indices[i]];
}

#if TAVISTEL_X86_LOOKUP
// The colour of index K of the eight in Eight, the first in the lowest byte.
inline int Entry(const std::uint32_t* Colors, std::uint64_t Eight, int K) {
    return static_cast<int>(Colors[(Eight >> (8 * K)) & 0xFF]);
}

// Eight pixels a step, one load of their indices and Level's whole stores of their colours:
// one store a pixel, as a plain loop makes, keeps the processor's store queue full. The
// indices go to Copy too unless it is null. Returns how many pixels it wrote: the whole steps
// of eight.
template <class Level>
inline std::size_t LookUpEights(const std::uint32_t* Colors, const std::uint8_t* Indices,
                                std::uint8_t* Copy, std::uint32_t* Pixels, std::size_t Count) {
    std::size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, Indices + i, sizeof eight);
        if (Copy) std::memcpy(Copy + i, &eight, sizeof eight);
        Level::Store(Colors, eight, Pixels + i);
    }
    return i;
}

// Two stores of four pixels, each pair of pixels interleaved into a register.
struct TSse2Eight {
    __attribute__((target("sse2"))) static void Store(const std::uint32_t* Colors,
                                                      std::uint64_t Eight, std::uint32_t* Pixels) {
        for (int h = 0; h < 2; ++h) {
            const __m128i low =
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(Entry(Colors, Eight, 4 * h)),
                                   _mm_cvtsi32_si128(Entry(Colors, Eight, 4 * h + 1)));
            const __m128i high =
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(Entry(Colors, Eight, 4 * h + 2)),
                                   _mm_cvtsi32_si128(Entry(Colors, Eight, 4 * h + 3)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels + 4 * h),
                             _mm_unpacklo_epi64(low, high));
        }
    }
};

// One store of eight pixels, inserted into its two halves.
struct TAvx2Eight {
    __attribute__((target("avx2"))) static void Store(const std::uint32_t* Colors,
                                                      std::uint64_t Eight, std::uint32_t* Pixels) {
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            half[h] = _mm_cvtsi32_si128(Entry(Colors, Eight, 4 * h));
            half[h] = _mm_insert_epi32(half[h], Entry(Colors, Eight, 4 * h + 1), 1);
            half[h] = _mm_insert_epi32(half[h], Entry(Colors, Eight, 4 * h + 2), 2);
            half[h] = _mm_insert_epi32(half[h], Entry(Colors, Eight, 4 * h + 3), 3);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Pixels), _mm256_set_m128i(half[1], half[0]));
    }
};

__attribute__((target("sse2"), flatten)) std::size_t
LookUpSse2(const std::uint32_t* Colors, const std::uint8_t* Indices, std::uint8_t* Copy,
           std::uint32_t* Pixels, std::size_t Count) {
    return LookUpEights<TSse2Eight>(Colors, Indices, Copy, Pixels, Count);
}

__attribute__((target("avx2"), flatten)) std::size_t
LookUpAvx2(const std::uint32_t* Colors, const std::uint8_t* Indices, std::uint8_t* Copy,
           std::uint32_t* Pixels, std::size_t Count) {
    return LookUpEights<TAvx2Eight>(Colors, Indices, Copy, Pixels, Count);
}
#endif

#if TAVISTEL_VBMI_LOOKUP
// Only at the AVX-512 drawing level, so that a lower level measures without it.
bool HasVbmi() {
    static const bool has =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has && DrawingRasterLevel() == TRasterLevel::Avx512;
}

// Sixty-four pixels a step, three instructions a pixel fewer than one at a time: each of the
// three colour bytes is two 128-entry byte lookups (the index's top bit picks between them),
// and two byte permutations a block of sixteen pixels put each pixel's bytes side by side.
// The indices go to Copy too unless it is null. Returns how many pixels it wrote: the whole
// blocks of 64.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t
LookUpWide(const std::uint8_t* Planes, const std::uint8_t* Indices, std::uint8_t* Copy,
           std::uint32_t* Pixels, std::size_t Count) {
    __m512i tables[3][4];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) tables[c][k] = _mm512_loadu_si512(Planes + 256 * c + 64 * k);
    // Block b (pixels 16b to 16b + 15): byte 4j is blue byte 16b + j, byte 4j + 1 green (the
    // second table of the pair, hence + 64), byte 4j + 2 red, byte 4j + 3 zero.
    alignas(64) std::uint8_t blueGreen[4][64] = {};
    alignas(64) std::uint8_t red[4][64] = {};
    for (int b = 0; b < 4; ++b)
        for (int j = 0; j < 16; ++j) {
            blueGreen[b][4 * j] = static_cast<std::uint8_t>(16 * b + j);
            blueGreen[b][4 * j + 1] = static_cast<std::uint8_t>(64 + 16 * b + j);
            red[b][4 * j + 2] = static_cast<std::uint8_t>(16 * b + j);
        }
    __m512i pickBlueGreen[4], pickRed[4];
    for (int b = 0; b < 4; ++b) {
        pickBlueGreen[b] = _mm512_load_si512(blueGreen[b]);
        pickRed[b] = _mm512_load_si512(red[b]);
    }
    constexpr __mmask64 blueGreenBytes = 0x3333333333333333;
    constexpr __mmask64 redBytes = 0x4444444444444444;
    std::size_t i = 0;
    for (; i + 64 <= Count; i += 64) {
        const __m512i indices = _mm512_loadu_si512(Indices + i);
        if (Copy) _mm512_storeu_si512(Copy + i, indices);
        const __mmask64 upper = _mm512_movepi8_mask(indices);
        __m512i plane[3];
        for (int c = 0; c < 3; ++c)
            plane[c] = _mm512_mask_blend_epi8(
                upper, _mm512_permutex2var_epi8(tables[c][0], indices, tables[c][1]),
                _mm512_permutex2var_epi8(tables[c][2], indices, tables[c][3]));
        for (int b = 0; b < 4; ++b) {
            __m512i pixels = _mm512_maskz_permutex2var_epi8(blueGreenBytes, plane[0],
                                                            pickBlueGreen[b], plane[1]);
            pixels = _mm512_mask_permutexvar_epi8(pixels, redBytes, pickRed[b], plane[2]);
            _mm512_storeu_si512(Pixels + i + 16 * b, pixels);
        }
    }
    return i;
}
#endif

} // namespace

TPaletteLookup::TPaletteLookup(const std::vector<std::uint32_t>& Palette) {
    std::copy_n(Palette.begin(), std::min<std::size_t>(Palette.size(), colors_.size()),
                colors_.begin());
#if TAVISTEL_X86_LOOKUP
    const TRasterLevel level = DrawingRasterLevel();
    avx2_ = level >= TRasterLevel::Avx2;
    sse2_ = level == TRasterLevel::Sse2;
#endif
#if TAVISTEL_VBMI_LOOKUP
    if (HasVbmi()) {
        planes_.resize(3 * 256);
        for (std::size_t i = 0; i < 256; ++i)
            for (std::size_t c = 0; c < 3; ++c)
                planes_[256 * c + i] = static_cast<std::uint8_t>(colors_[i] >> (8 * c));
    }
#endif
}

void TPaletteLookup::operator()(const std::uint8_t* Indices, std::uint32_t* Pixels,
                                std::size_t Count) const {
    LookUpAndCopy(Indices, nullptr, Pixels, Count);
}

void TPaletteLookup::LookUpAndCopy(const std::uint8_t* Indices, std::uint8_t* Copy,
                                   std::uint32_t* Pixels, std::size_t Count) const {
    std::size_t done = 0;
    auto copyAt = [&](std::size_t At) { return Copy ? Copy + At : nullptr; };
#if TAVISTEL_VBMI_LOOKUP
    if (!planes_.empty()) done = LookUpWide(planes_.data(), Indices, Copy, Pixels, Count);
#endif
#if TAVISTEL_X86_LOOKUP
    if (avx2_)
        done +=
            LookUpAvx2(colors_.data(), Indices + done, copyAt(done), Pixels + done, Count - done);
    else if (sse2_)
        done +=
            LookUpSse2(colors_.data(), Indices + done, copyAt(done), Pixels + done, Count - done);
#endif
    if (Copy) std::copy_n(Indices + done, Count - done, Copy + done);
    LookUpEach(colors_, Indices + done, Pixels + done, Count - done);
}

} // namespace tav
