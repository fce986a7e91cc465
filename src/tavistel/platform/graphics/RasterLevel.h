// The instruction sets that the fast raster routines come in, from the plainest up, and the
// plain reference routines below them. The routine for each is compiled into every build; the
// processor's own features, asked once at run time, decide which of them drawing may use, and
// TAVISTEL_RASTER (reference, portable, sse2, avx2 or avx512) picks one of those, so that one
// machine measures every level.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

enum class TRasterLevel {
    Reference, // one pixel at a time, straight from the definitions
    Portable,  // plain C++, for any processor
    Sse2,      // 4 pixels a step
    Avx2,      // 8 pixels a step
    Avx512,    // 16 pixels a step, with mask registers (AVX-512 F and BW)
};

// The fast levels that this processor runs, plainest first.
const std::vector<TRasterLevel>& SupportedRasterLevels();
// The last of them.
TRasterLevel BestRasterLevel();
// The name that TAVISTEL_RASTER takes for the level.
std::string_view RasterLevelName(TRasterLevel Level);
std::optional<TRasterLevel> RasterLevelNamed(std::string_view Name);

struct TRasterChoice {
    TRasterLevel Level = TRasterLevel::Portable;
    // Why the setting was refused; empty when it was taken or there was none.
    std::string Refusal;
};

// The level that a TAVISTEL_RASTER setting (null: not set) gives on a processor that runs
// Supported (never empty, plainest first): the level named, or the best of Supported when the
// setting is absent, unknown or a level the processor lacks.
TRasterChoice ChooseRasterLevel(const char* Setting, const std::vector<TRasterLevel>& Supported);

// The level that drawing uses: the reference in a reference build (TAVISTEL_REFERENCE_RASTER),
// otherwise chosen from TAVISTEL_RASTER at the first call, a refusal written to the standard
// error stream, until SetDrawingRasterLevel changes it.
TRasterLevel DrawingRasterLevel();
// Level is Reference or one of SupportedRasterLevels(); ignored in a reference build.
void SetDrawingRasterLevel(TRasterLevel Level);

} // namespace tav
