#include "tavistel/platform/graphics/PaletteLookup.h"

#include "tavistel/platform/graphics/RasterLevel.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVISTEL_VBMI_LOOKUP 1
#endif

namespace tav {

namespace {

void LookUpEach(const std::array<std::uint32_t, 256>& Colors, const std::uint8_t* Indices,
                std::uint32_t* Pixels, std::size_t Count) {
    std::size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        Pixels[i] = Colors[Indices[i]];
        Pixels[i + 1] = Colors[Indices[i + 1]];
        Pixels[i + 2] = Colors[Indices[i + 2]];
        Pixels[i + 3] = Colors[Indices[i + 3]];
    }
    for (; i < Count; ++i) Pixels[i] = Colors[Indices[i]];
}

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
// Returns how many pixels it wrote: the whole blocks of 64.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t
LookUpWide(const std::uint8_t* Planes, const std::uint8_t* Indices, std::uint32_t* Pixels,
           std::size_t Count) {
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
    std::size_t done = 0;
#if TAVISTEL_VBMI_LOOKUP
    if (!planes_.empty()) done = LookUpWide(planes_.data(), Indices, Pixels, Count);
#endif
    LookUpEach(colors_, Indices + done, Pixels + done, Count - done);
}

} // namespace tav
