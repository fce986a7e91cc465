/*
 * Finds once which raster levels this processor runs and holds the one that drawing uses. The list
 * from FindLevels is what ChooseRasterLevel checks a setting against; the first use of
 * DrawingLevel does that with the environment variable. From then on the level lives in one
 * atomic, which DrawingRasterLevel reads and SetDrawingRasterLevel overwrites.
 */
#include "tavistel/platform/graphics/RasterLevel.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tav {

namespace {

std::vector<TRasterLevel> FindLevels() {
    // Portable goes in unconditionally, so the list is never empty; later entries must stay in
    // rising order, because BestRasterLevel and ChooseRasterLevel take back() as the best.
    std::vector<TRasterLevel> levels{TRasterLevel::Portable};
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) levels.push_back(TRasterLevel::Sse2);
    if (__builtin_cpu_supports("avx2")) levels.push_back(TRasterLevel::Avx2);
    // Both features are needed: the AVX-512 routines are compiled for F and BW together.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        levels.push_back(TRasterLevel::Avx512);
#endif
    return levels;
}

constexpr std::array<std::pair<TRasterLevel, std::string_view>, 5> kNames{{
    {TRasterLevel::Reference, "reference"},
    {TRasterLevel::Portable, "portable"},
    {TRasterLevel::Sse2, "sse2"},
    {TRasterLevel::Avx2, "avx2"},
    {TRasterLevel::Avx512, "avx512"},
}};

TRasterLevel FirstDrawingLevel() {
#ifdef TAVISTEL_REFERENCE_RASTER
    return TRasterLevel::Reference;
#else
    TRasterChoice choice =
        ChooseRasterLevel(std::getenv("TAVISTEL_RASTER"), SupportedRasterLevels());
    if (!choice.Refusal.empty()) std::fprintf(stderr, "%s\n", choice.Refusal.c_str());
    return choice.Level;
#endif
}

std::atomic<TRasterLevel>& DrawingLevel() {
    // Initialised once, even under concurrent first calls; a set that comes first still reads the
    // variable before overwriting the level.
    static std::atomic<TRasterLevel> level{FirstDrawingLevel()};
    return level;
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
    for (const auto& [level, name] : kNames)
        if (level == Level) return name;
    return "?";
}

std::optional<TRasterLevel> RasterLevelNamed(std::string_view Name) {
    for (const auto& [level, name] : kNames)
        if (name == Name) return level;
    return std::nullopt;
}

TRasterChoice ChooseRasterLevel(const char* Setting, const std::vector<TRasterLevel>& Supported) {
    const TRasterLevel best = Supported.back();
    if (!Setting) return {best, {}};
    const std::string setting = Setting;
    const std::string fallback = "; drawing uses " + std::string(RasterLevelName(best));
    // The match is exact, so "AVX2" is refused.
    const std::optional<TRasterLevel> named = RasterLevelNamed(setting);
    if (!named) {
        std::string names;
        for (const auto& [level, name] : kNames)
            names += (names.empty() ? "" : ", ") + std::string(name);
        return {best,
                "TAVISTEL_RASTER=" + setting + " is not a raster level (" + names + ")" + fallback};
    }
    // Accepted before the search, since FindLevels never lists Reference.
    if (*named == TRasterLevel::Reference) return {*named, {}};
    for (TRasterLevel level : Supported)
        if (level == *named) return {*named, {}};
    // With Portable, Sse2 and Avx2 supported, "avx512" ends here and gives Avx2.
    return {best, "TAVISTEL_RASTER=" + setting + ": this processor lacks that level" + fallback};
}

TRasterLevel DrawingRasterLevel() {
    // Relaxed order is enough because no other data is published through the level.
    return DrawingLevel().load(std::memory_order_relaxed);
}

void SetDrawingRasterLevel([[maybe_unused]] TRasterLevel Level) {
#ifndef TAVISTEL_REFERENCE_RASTER
    DrawingLevel().store(Level, std::memory_order_relaxed);
#endif
}

} // namespace tav
