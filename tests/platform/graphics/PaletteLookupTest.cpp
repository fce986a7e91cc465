#include "tavistel/platform/graphics/PaletteLookup.h"

#include "tavistel/platform/graphics/RasterLevel.h"

#include <gtest/gtest.h>
#include <random>

namespace tav {
namespace {

// At every level the processor allows (eight or 64 at a time, or one by one), every index gives
// its entry's colour, an index past the palette black, a copy of the indices asked for is exact,
// and nothing outside the pixels asked for changes.
TEST(PaletteLookup, EveryIndexGivesItsColourAtAnyLengthAndPlace) {
    const TRasterLevel saved = DrawingRasterLevel();
    std::vector<TRasterLevel> levels = SupportedRasterLevels();
    levels.insert(levels.begin(), TRasterLevel::Reference);
    std::mt19937 random(3);
    std::vector<std::uint32_t> palette(200);
    for (std::uint32_t& colour : palette) colour = random() & 0xFFFFFF;
    std::vector<std::uint8_t> indices(300);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i < 256 ? i : random());
    for (TRasterLevel level : levels) {
        SetDrawingRasterLevel(level);
        const TPaletteLookup lookUp(palette);
        for (std::size_t offset : {0, 1, 7})
            for (std::size_t count : {0, 1, 7, 8, 9, 63, 64, 65, 128, 200, 293})
                for (bool copying : {false, true}) {
                    std::vector<std::uint32_t> pixels(count + 2, 0xDEADBEEF);
                    std::vector<std::uint8_t> copy(count + 2, 0xA5);
                    const std::uint8_t* from = indices.data() + offset;
                    if (copying)
                        lookUp.LookUpAndCopy(from, copy.data() + 1, pixels.data() + 1, count);
                    else
                        lookUp(from, pixels.data() + 1, count);
                    for (std::size_t i = 0; i < count; ++i) {
                        ASSERT_EQ(pixels[i + 1], from[i] < palette.size() ? palette[from[i]] : 0u)
                            << RasterLevelName(level) << ", offset " << offset << ", count "
                            << count << ", pixel " << i;
                        if (copying) {
                            ASSERT_EQ(copy[i + 1], from[i]) << "index " << i;
                        }
                    }
                    EXPECT_EQ(pixels.front(), 0xDEADBEEF);
                    EXPECT_EQ(pixels.back(), 0xDEADBEEF);
                    EXPECT_EQ(copy.front(), 0xA5);
                    EXPECT_EQ(copy.back(), 0xA5);
                }
    }
    SetDrawingRasterLevel(saved);
}

} // namespace
} // namespace tav
