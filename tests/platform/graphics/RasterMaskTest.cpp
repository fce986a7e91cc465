// The mask operations at every level that this processor runs, against their reference
// routines, pixel for pixel and bit for bit: random pictures, areas at every bit offset,
// clips, mirrors, colours, and the palette indices that may stand in for the pixels.
#include "tavistel/platform/graphics/RasterMask.h"

#include "tests/platform/graphics/RandomSource.h"

#include <bit>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tav {
namespace {

// Pixels from a few colours (so that the key is common), in rows that are sometimes all one
// kind, so that whole mask words of 64 come out all 0 or all 1. The rows are packed, or padded
// as a store for drawing onto has them.
TBitmapImage ColourPicture(int Width, int Height, const std::vector<std::uint32_t>& Colours,
                           TRandom& Random, bool ForDrawing = false) {
    TBitmapImage image =
        ForDrawing ? TBitmapImage::ForDrawing(Width, Height) : TBitmapImage(Width, Height, false);
    for (int y = 0; y < Height; ++y) {
        const int style = Random.Between(0, 3);
        for (int x = 0; x < Width; ++x) {
            const int pick = style == 3 ? Random.Between(0, static_cast<int>(Colours.size()) - 1)
                                        : style % static_cast<int>(Colours.size());
            image.Pixels[image.Offset(x, y)] = Colours[static_cast<std::size_t>(pick)];
        }
    }
    return image;
}

// Rows all opaque, all transparent, at random, or transparent but for one opaque run, as the
// rows of a round sprite are.
TBitmapImage MaskPicture(int Width, int Height, TRandom& Random) {
    TBitmapImage image(Width, Height, true);
    for (int y = 0; y < Height; ++y) {
        const int style = Random.Between(0, 3);
        const int runFirst = Random.Between(0, Width - 1);
        const int runEnd = Random.Between(runFirst + 1, Width);
        for (int x = 0; x < Width; ++x)
            image.SetBit(x, y,
                         style == 3   ? x < runFirst || x >= runEnd
                         : style == 2 ? Random.Chance(50)
                                      : style == 1);
    }
    return image;
}

TRect RandomArea(int Width, int Height, TRandom& Random) {
    const int left = Random.Between(0, Width - 1);
    const int top = Random.Between(0, Height - 1);
    return Rect(left, top, Random.Between(left, Width), Random.Between(top, Height));
}

void ExpectSame(const TBitmapImage& Expected, const TBitmapImage& Actual,
                const std::string& Where) {
    ASSERT_EQ(Expected.Pixels.size(), Actual.Pixels.size());
    for (int y = 0; y < Expected.Height; ++y)
        for (int x = 0; x < Expected.Width; ++x)
            ASSERT_EQ(Expected.PixelAt(x, y), Actual.PixelAt(x, y))
                << Where << " at (" << x << "," << y << ")";
    ASSERT_TRUE(Expected.Pixels == Actual.Pixels) << Where << ": a word past a row's end changed";
}

TEST(RasterMask, EveryLevelBuildsTheMaskOfTheReference) {
    TRandom random(3);
    int keyed = 0;
    for (int round = 0; round < 600; ++round) {
        const int width = random.Between(1, 300);
        const int height = random.Between(1, 5);
        std::vector<std::uint32_t> colours{random.Pixel(), random.Pixel(), 0};
        const std::uint32_t key = colours[static_cast<std::size_t>(random.Between(0, 2))];
        const TBitmapImage colour = ColourPicture(width, height, colours, random);
        const TBitmapImage mask = MaskPicture(width, height, random);
        TKeyMaskJob job;
        job.Area = RandomArea(width, height, random);
        job.Key = key;
        job.Blacken = random.Chance(50);
        job.Restore = random.Chance(40);
        job.Restored = random.Pixel();
        job.RestoredText = random.Chance(70) ? 0 : random.Pixel();

        TBitmapImage referenceColour = colour, referenceMask = mask;
        job.Colour = job.Writable = &referenceColour;
        job.Mask = &referenceMask;
        ReferenceRaster(job);
        for (std::size_t bit = 0; bit < referenceMask.Bits.size(); ++bit)
            keyed += std::popcount(referenceMask.Bits[bit]);
        for (TRasterLevel level : SupportedRasterLevels()) {
            TBitmapImage fastColour = colour, fastMask = mask;
            job.Colour = job.Writable = &fastColour;
            job.Mask = &fastMask;
            FastRaster(job, level);
            const std::string where =
                std::string(RasterLevelName(level)) + ", round " + std::to_string(round);
            ExpectSame(referenceColour, fastColour, where);
            ASSERT_EQ(referenceMask.Bits, fastMask.Bits) << where;
        }
    }
    EXPECT_GT(keyed, 10000);
}

// A picture just read in a palette format: its indices may be compared instead of its pixels,
// with one key entry or several, and indices past the palette reading as black.
TEST(RasterMask, EveryLevelClassifiesPaletteIndicesAsTheirPixels) {
    TRandom random(5);
    for (int round = 0; round < 400; ++round) {
        const int width = random.Between(1, 300);
        const int height = random.Between(1, 4);
        std::vector<std::uint32_t> palette(static_cast<std::size_t>(random.Between(1, 12)));
        for (std::uint32_t& entry : palette) entry = random.Chance(30) ? 0 : random.Pixel();
        // The key appears 0 to 6 times in the palette: up to four keys are compared as bytes.
        const std::uint32_t key = random.Chance(50) ? 0 : palette[0];
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
        TBitmapImage colour(width, height, false);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            indices[i] =
                static_cast<std::uint8_t>(random.Between(0, static_cast<int>(palette.size()) + 1));
            colour.Pixels[i] = indices[i] < palette.size() ? palette[indices[i]] : 0;
        }
        const TBitmapImage mask = MaskPicture(width, height, random);
        TKeyMaskJob job;
        job.Area = RandomArea(width, height, random);
        job.Key = key;
        job.Colour = &colour;
        TBitmapImage referenceMask = mask;
        job.Mask = &referenceMask;
        ReferenceRaster(job);
        job.Indices = indices.data();
        job.Palette = &palette;
        for (TRasterLevel level : SupportedRasterLevels()) {
            TBitmapImage fastMask = mask;
            job.Mask = &fastMask;
            FastRaster(job, level);
            ASSERT_EQ(referenceMask.Bits, fastMask.Bits)
                << RasterLevelName(level) << ", round " << round;
        }
    }
}

TEST(RasterMask, EveryLevelDrawsThroughTheMaskAsTheReference) {
    TRandom random(7);
    for (int round = 0; round < 1500; ++round) {
        const int sourceWidth = random.Between(1, 260);
        const int sourceHeight = random.Between(1, 5);
        const std::vector<std::uint32_t> colours{random.Pixel(), random.Pixel(), 0};
        TBitmapImage source = ColourPicture(sourceWidth, sourceHeight, colours, random);
        const TBitmapImage mask = MaskPicture(sourceWidth, sourceHeight, random);
        TMaskedCopyJob job;
        job.Area = RandomArea(sourceWidth, sourceHeight, random);
        // A clean source is black under every transparent bit, as a mask build leaves it.
        job.SourceBlackUnderMask = random.Chance(60);
        if (job.SourceBlackUnderMask)
            for (std::size_t i = 0; i < source.Pixels.size(); ++i)
                if (mask.Bit(static_cast<int>(i) % sourceWidth, static_cast<int>(i) / sourceWidth))
                    source.Pixels[i] = 0;
        const int destWidth = random.Between(1, 300);
        const int destHeight = random.Between(1, 6);
        const bool padded = random.Chance(50);
        const TBitmapImage dest = ColourPicture(destWidth, destHeight, colours, random, padded);
        job.Clip = RandomArea(destWidth, destHeight, random);
        job.X = random.Between(-job.Area.Width(), destWidth);
        job.Y = random.Between(-job.Area.Height(), destHeight);
        if (random.Chance(30)) {
            // The whole frame inside the clip, as most sprites stand.
            job.Clip = Rect(0, 0, destWidth, destHeight);
            job.X = random.Between(0, std::max(0, destWidth - job.Area.Width()));
            job.Y = random.Between(0, std::max(0, destHeight - job.Area.Height()));
        }
        job.MirrorX = random.Chance(30);
        job.MirrorY = random.Chance(30);
        if (random.Chance(30)) {
            job.Background = random.Pixel();
            job.Text = random.Pixel();
        }
        job.Source = &source;
        job.Mask = &mask;

        TBitmapImage reference = dest;
        job.Dest = &reference;
        ReferenceRaster(job);
        // A clean source's runs, kept as a frame keeps them: the fast routines may copy those.
        const TOpaqueRuns runs = OpaqueRunsOf(mask, job.Area);
        for (TRasterLevel level : SupportedRasterLevels())
            for (bool withRuns : {false, job.SourceBlackUnderMask}) {
                TBitmapImage fast = dest;
                job.Dest = &fast;
                job.Runs = withRuns ? &runs : nullptr;
                FastRaster(job, level);
                ExpectSame(reference, fast,
                           std::string(RasterLevelName(level)) + (withRuns ? " with runs" : "") +
                               ", round " + std::to_string(round));
            }
    }
}

// Each run found is a maximal run of 0 bits, row by row and left to right, across the words
// of mask bits and at every offset of the area: painting the runs gives back the mask.
TEST(RasterMask, OpaqueRunsAreTheMasksRunsOfZeroBits) {
    TRandom random(11);
    for (int round = 0; round < 800; ++round) {
        const int width = random.Between(1, 300);
        const int height = random.Between(1, 4);
        const TBitmapImage mask = MaskPicture(width, height, random);
        const TRect area = RandomArea(width, height, random);
        const TOpaqueRuns runs = OpaqueRunsOf(mask, area);
        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(runs.Width, area.Width()) << where;
        ASSERT_EQ(runs.Height, area.Height()) << where;
        ASSERT_EQ(runs.RowStart.size(), static_cast<std::size_t>(area.Height()) + 1) << where;
        ASSERT_EQ(runs.RowStart.back(), runs.Runs.size()) << where;
        TBitmapImage painted(width, height, true);
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) painted.SetBit(x, y, true);
        for (int row = 0; row < area.Height(); ++row)
            for (std::uint32_t k = runs.RowStart[row]; k < runs.RowStart[row + 1]; ++k) {
                const TOpaqueRuns::TRun& run = runs.Runs[k];
                ASSERT_EQ(run.Row, row) << where;
                ASSERT_GT(run.Length, 0) << where;
                ASSERT_LE(run.First + run.Length, area.Width()) << where;
                // Maximal: a transparent pixel or the area's edge on either side.
                const int before = area.Left + run.First - 1;
                const int after = area.Left + run.First + run.Length;
                ASSERT_TRUE(before < area.Left || mask.Bit(before, area.Top + row)) << where;
                ASSERT_TRUE(after >= area.Right || mask.Bit(after, area.Top + row)) << where;
                ASSERT_TRUE(k == runs.RowStart[row] || run.First > runs.Runs[k - 1].First) << where;
                for (int x = 0; x < run.Length; ++x)
                    painted.SetBit(area.Left + run.First + x, area.Top + row, false);
            }
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                ASSERT_EQ(painted.Bit(x, y), mask.Bit(x, y)) << where << " at " << x << "," << y;
    }
}

// Runs are kept where they are long on average, and not for noise, whose table would cost
// more to walk than the mask bits.
TEST(RasterMask, OpaqueRunsAreKeptWhereTheyAreLong) {
    TBitmapImage disc(32, 32, true), noise(32, 32, true);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            disc.SetBit(x, y, (x - 16) * (x - 16) + (y - 16) * (y - 16) >= 256);
            noise.SetBit(x, y, (x + y) % 2 == 0);
        }
    const std::optional<TOpaqueRuns> discRuns = OpaqueRunsWorthCopying(disc, Rect(0, 0, 32, 32));
    ASSERT_TRUE(discRuns.has_value());
    EXPECT_EQ(discRuns->Runs.size(), 31u); // the top row is all transparent
    for (TRasterLevel level : SupportedRasterLevels())
        EXPECT_TRUE(RunsPay(*discRuns, level)) << RasterLevelName(level);
    EXPECT_FALSE(RunsPay(*discRuns, TRasterLevel::Reference));
    EXPECT_FALSE(OpaqueRunsWorthCopying(noise, Rect(0, 0, 32, 32)).has_value());
}

// The formula itself, on one row whose mask word holds every kind of pixel: transparent
// pixels keep the destination ANDed with the background colour, opaque ones take the text
// colour's AND, and the source is ORed over both.
TEST(RasterMask, TheReferenceIsAMaskAndThenAPictureCopy) {
    TBitmapImage source(4, 1, false), mask(4, 1, true), dest(6, 1, false);
    source.Pixels = {0x000000, 0x102030, 0x000000, 0x0F0F0F};
    mask.SetBit(0, 0, true); // transparent over black
    mask.SetBit(1, 0, true); // transparent over colour: ORed in
    for (std::uint32_t& pixel : dest.Pixels) pixel = 0x808080;
    TMaskedCopyJob job;
    job.Dest = &dest;
    job.Clip = Rect(0, 0, 6, 1);
    job.Source = &source;
    job.Mask = &mask;
    job.Area = Rect(0, 0, 4, 1);
    job.X = 1;
    ReferenceRaster(job);
    EXPECT_EQ(dest.Pixels,
              (TPixelVector{0x808080, 0x808080, 0x90A0B0, 0x000000, 0x0F0F0F, 0x808080}));
    job.MirrorX = true;
    job.Background = 0x00FF00;
    job.Text = 0x0000FF;
    ReferenceRaster(job);
    EXPECT_EQ(dest.Pixels,
              (TPixelVector{0x808080, 0x0F0F8F, 0x0000B0, 0x102030, 0x000F00, 0x808080}));
}

TEST(RasterMask, PortableIsAlwaysThereAndTheBestLevelIsTheLast) {
    const std::vector<TRasterLevel>& levels = SupportedRasterLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), TRasterLevel::Portable);
    EXPECT_EQ(BestRasterLevel(), levels.back());
}

} // namespace
} // namespace tav
