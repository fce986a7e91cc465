// The instruction sets that the fast raster routines come in, from the plainest up. The routine
// for each is compiled into every build; the processor's own features, asked once at run time,
// decide which of them drawing uses.
#pragma once

#include <string_view>
#include <vector>

namespace tav {

enum class TRasterLevel {
    Portable, // plain C++, for any processor
    Sse2,     // 4 pixels a step
    Avx2,     // 8 pixels a step
    Avx512,   // 16 pixels a step, with mask registers (AVX-512 F and BW)
};

// The levels that this processor runs, plainest first.
const std::vector<TRasterLevel>& SupportedRasterLevels();
// The last of them: what the fast routines take.
TRasterLevel BestRasterLevel();
std::string_view RasterLevelName(TRasterLevel Level);

} // namespace tav
