// Choosing the raster level from TAVISTEL_RASTER: a level the processor has is taken, anything
// else is refused with a message that says why and which level drawing uses instead.
#include "tavistel/platform/graphics/RasterLevel.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using L = TRasterLevel;

// Besides the levels listed as supported, "reference" is taken even where the list lacks it. A
// refused setting falls back to the last level of the list, the same one used when nothing is set:
// "avx512" with the first list gives avx2. Names match by exact case, so "AVX2" is refused.
TEST(RasterLevel, TheSettingPicksALevelTheProcessorHasAndRefusesTheRest) {
    // Ordered from slowest to fastest; the fallback depends on the best level being last.
    const std::vector<L> avx2 = {L::Portable, L::Sse2, L::Avx2};
    const std::vector<L> plain = {L::Portable};
    struct TCase {
        const char* Setting;
        // A reference, so both lists must be declared before the cases and outlive them.
        const std::vector<L>& Supported;
        L Level;
        const char* RefusalHas; // null: taken
    } cases[] = {
        {nullptr, avx2, L::Avx2, nullptr},
        {nullptr, plain, L::Portable, nullptr},
        {"reference", plain, L::Reference, nullptr},
        {"portable", avx2, L::Portable, nullptr},
        {"sse2", avx2, L::Sse2, nullptr},
        {"avx2", avx2, L::Avx2, nullptr},
        {"avx512", avx2, L::Avx2, "lacks that level; drawing uses avx2"},
        {"sse2", plain, L::Portable, "lacks that level; drawing uses portable"},
        {"AVX2", avx2, L::Avx2, "is not a raster level (reference, portable, sse2, avx2, avx512)"},
        {"", avx2, L::Avx2, "TAVISTEL_RASTER= is not a raster level"},
    };
    for (const TCase& c : cases) {
        // Only a label for failures, because a std::string cannot be built from a null pointer.
        // The call below still gets the null itself.
        const std::string setting = c.Setting ? c.Setting : "(unset)";
        const TRasterChoice choice = ChooseRasterLevel(c.Setting, c.Supported);
        EXPECT_EQ(choice.Level, c.Level) << setting;
        // Just a fragment is looked for, so the rest of the message may be reworded freely.
        if (c.RefusalHas)
            EXPECT_NE(choice.Refusal.find(c.RefusalHas), std::string::npos)
                << setting << ": " << choice.Refusal;
        else
            EXPECT_EQ(choice.Refusal, "") << setting;
    }
}

TEST(RasterLevel, EveryLevelIsKnownByItsName) {
    // Names are checked without asking what the processor supports. A new level has to be added to
    // this list by hand.
    for (L level : {L::Reference, L::Portable, L::Sse2, L::Avx2, L::Avx512})
        EXPECT_EQ(RasterLevelNamed(RasterLevelName(level)), level) << RasterLevelName(level);
}

} // namespace
} // namespace tav
