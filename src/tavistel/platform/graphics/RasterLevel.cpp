#include "tavistel/platform/graphics/RasterLevel.h"

namespace tav {

namespace {

std::vector<TRasterLevel> FindLevels() {
    std::vector<TRasterLevel> levels{TRasterLevel::Portable};
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) levels.push_back(TRasterLevel::Sse2);
    if (__builtin_cpu_supports("avx2")) levels.push_back(TRasterLevel::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        levels.push_back(TRasterLevel::Avx512);
#endif
    return levels;
}

} // namespace

const std::vector<TRasterLevel>& SupportedRasterLevels() {
    static const std::vector<TRasterLevel> levels = FindLevels();
    return levels;
}

TRasterLevel BestRasterLevel() {
    static const TRasterLevel best = SupportedRasterLevels().back();
    return best;
}

std::string_view RasterLevelName(TRasterLevel Level) {
    switch (Level) {
    case TRasterLevel::Portable:
        return "portable";
    case TRasterLevel::Sse2:
        return "SSE2";
    case TRasterLevel::Avx2:
        return "AVX2";
    case TRasterLevel::Avx512:
        return "AVX-512";
    }
    return "?";
}

} // namespace tav
