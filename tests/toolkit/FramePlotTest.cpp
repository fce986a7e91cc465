/*
 * Tests how a frame is drawn: transparent or opaque, mirrored, scaled, clipped and far off the
 * canvas. Small cases check exact colours; the others draw the same frame twice on equal canvases,
 * once with Plot or PlotEx and once with PlotByRecipe, and compare the pixels. Since the recipe
 * draws from the strip and mask as they are at that moment, this shows whether anything a frame
 * keeps for faster drawing has gone stale. Several tests therefore change the strips, rebuild
 * masks or delete frames between draws.
 */
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tests/toolkit/FrameFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// One frame of 5 x 2 over a strip: row 0 is R G B (transparent white) K, row 1 all white
// but its middle pixel.
std::unique_ptr<TFrameList> SmallList(int Width = 5) {
    // Starts all white, the list's transparent colour, so the pixels set below are the opaque
    // ones, apart from the white in row 0.
    auto picture = FilledBitmap(Width, 2, clWhite);
    const TColor row0[] = {clRed, clLime, clBlue, clWhite, clBlack};
    // Narrow pictures take just the first colours: with a width of 3, row 0 is red, lime, blue.
    for (int x = 0; x < Width && x < 5; ++x) picture->Canvas().SetPixel(x, 0, row0[x]);
    // The middle column is 2 for a width of 5 and 1 for a width of 3.
    picture->Canvas().SetPixel(Width / 2, 1, clYellow);
    auto list = std::make_unique<TFrameList>(clWhite);
    list->AddPicture("small", *picture);
    return list;
}

// The range is half open: From 0 and To 7 gives columns 0 to 6.
std::vector<TColor> Row(TBitmap& Bitmap, int Y, int From, int To) {
    std::vector<TColor> row;
    for (int x = From; x < To; ++x) row.push_back(Bitmap.Canvas().Pixel(x, Y));
    return row;
}

TEST(FramePlot, TransparentLeavesTheBackgroundUnderWhiteMaskBits) {
    auto list = SmallList();
    auto canvas = FilledBitmap(8, 4, clGray);
    list->Frames(0)->Plot(canvas->Canvas(), 1, 1, true);
    // The frame covers columns 1 to 5. Its white pixel at column 4 lets the grey through, while
    // the black one at column 5 is drawn, because black is an ordinary colour in this list.
    EXPECT_EQ(Row(*canvas, 1, 0, 7),
              (std::vector<TColor>{clGray, clRed, clLime, clBlue, clGray, clBlack, clGray}));
    EXPECT_EQ(Row(*canvas, 2, 0, 7),
              (std::vector<TColor>{clGray, clGray, clGray, clYellow, clGray, clGray, clGray}));
    // The draw leaves the canvas in the copy mode it used last; an opaque draw leaves SRCCOPY
    // instead.
    EXPECT_EQ(canvas->Canvas().CopyMode(), SRCPAINT);
}

TEST(FramePlot, OpaqueOverwritesTheWholeRectangle) {
    auto list = SmallList();
    auto canvas = FilledBitmap(8, 4, clGray);
    list->Frames(0)->Plot(canvas->Canvas(), 1, 1, false);
    // The transparent pixels show black, as the mask build left them.
    EXPECT_EQ(Row(*canvas, 1, 0, 7),
              (std::vector<TColor>{clGray, clRed, clLime, clBlue, clBlack, clBlack, clGray}));
    EXPECT_EQ(Row(*canvas, 2, 1, 6),
              (std::vector<TColor>{clBlack, clBlack, clYellow, clBlack, clBlack}));
    EXPECT_EQ(canvas->Canvas().CopyMode(), SRCCOPY);
}

TEST(FramePlot, MirrorsWithinTheSameRectangle) {
    auto list = SmallList();
    auto canvas = FilledBitmap(8, 4, clGray);
    list->Frames(0)->PlotEx(canvas->Canvas(), 1, 1, true, false, true, 1.0L);
    // The five pixels come in reverse order but still in columns 1 to 5, so the transparent one
    // moves from column 4 to column 2.
    EXPECT_EQ(Row(*canvas, 1, 0, 7),
              (std::vector<TColor>{clGray, clBlack, clGray, clBlue, clLime, clRed, clGray}));
    list->Frames(0)->PlotEx(canvas->Canvas(), 1, 1, true, true, false, 1.0L);
    // With both directions mirrored, row 0 of the frame lands on canvas row 2. This draw is
    // opaque, so the transparent pixel at column 2 shows black.
    EXPECT_EQ(Row(*canvas, 2, 0, 7),
              (std::vector<TColor>{clGray, clBlack, clBlack, clBlue, clLime, clRed, clGray}));
}

TEST(FramePlot, ScaledSizesRoundHalfToEven) {
    struct Case {
        int FrameWidth;
        long double Scale;
        // 5 * 0.5 = 2.5 goes down to 2 and 3 * 0.5 = 1.5 goes up to 2: a half goes to the even
        // neighbour. A scale of 0 draws nothing.
        int DrawnWidth;
    } cases[] = {{5, 0.5L, 2}, {3, 0.5L, 2}, {5, 1.0L, 5}, {5, 2.0L, 10}, {5, 0.0L, 0}};
    for (const Case& c : cases) {
        auto list = SmallList(c.FrameWidth);
        auto canvas = FilledBitmap(12, 6, clGray);
        list->Frames(0)->PlotEx(canvas->Canvas(), 0, 0, false, false, false, c.Scale);
        // Counts columns from the left until the first grey one. This works because no pixel of
        // the frame is grey and an opaque draw turns the transparent ones black.
        int drawn = 0;
        while (drawn < 12 && canvas->Canvas().Pixel(drawn, 0) != clGray) ++drawn;
        EXPECT_EQ(drawn, c.DrawnWidth) << c.FrameWidth << " x " << static_cast<double>(c.Scale);
    }
}

TEST(FramePlot, NoFrameSizeDrawsNothing) {
    TFrameList list(clBlack);
    // Knows the list but was not added to it and has no picture, so it has no size to draw.
    TFrame frame(&list);
    auto canvas = FilledBitmap(4, 4, clGray);
    auto before = CopyOf(*canvas);
    frame.Plot(canvas->Canvas(), 0, 0, false);
    frame.Plot(canvas->Canvas(), 0, 0, true);
    EXPECT_TRUE(SamePixels(*canvas, *before));
}

TEST(FramePlot, FarAwayCoordinatesDrawNothing) {
    auto list = SmallList();
    auto canvas = FilledBitmap(4, 4, clGray);
    auto before = CopyOf(*canvas);
    // Two below the largest int, so adding the frame's width of 5 would pass the range of int. The
    // sum must not wrap round and land on the canvas.
    const int far = std::numeric_limits<int>::max() - 2;
    for (bool transparent : {false, true}) {
        list->Frames(0)->PlotEx(canvas->Canvas(), far, 0, true, false, transparent, 1.0L);
        list->Frames(0)->PlotEx(canvas->Canvas(), 0, -far, false, true, transparent, 1.0L);
        // 5 * 1e30 is far beyond any int, and a size like that draws nothing, even at 0, 0.
        list->Frames(0)->PlotEx(canvas->Canvas(), 0, 0, false, false, transparent, 1e30L);
    }
    EXPECT_TRUE(SamePixels(*canvas, *before));
}

// Random frames drawn every way, each compared with the two raster copies of the recipe.
TEST(FramePlot, EqualsTheRecipeOnRandomFrames) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> coin(0, 1);
    // Reaches beyond the canvas of 160 x 90 on purpose: frames are cut at its edges, and some fall
    // wholly outside.
    std::uniform_int_distribution<int> place(-80, 90);
    // Scale 1 takes three of the eight places so that plain draws are common. The others shrink,
    // stretch, or, with -1, give a negative size.
    const long double scales[] = {1.0L, 1.0L, 1.0L, 0.5L, 1.5L, 2.0L, 0.37L, -1.0L};
    std::uniform_int_distribution<std::size_t> pickScale(0, std::size(scales) - 1);
    for (int round = 0; round < 12; ++round) {
        // Odd rounds use four colours in equal parts. Even rounds draw mostly black, five entries
        // in six.
        const std::vector<TColor> colours =
            round % 2 ? std::vector<TColor>{clBlack, clWhite, clRed, clBlue}
                      : std::vector<TColor>{clBlack, clBlack, clBlack, clBlack, clBlack, clWhite};
        // Every third round has white as the transparent colour, the others black, so black pixels
        // are sometimes transparent and sometimes opaque.
        auto list = std::make_unique<TFrameList>(round % 3 ? clBlack : clWhite);
        std::uniform_int_distribution<int> size(1, 140);
        for (int i = 0; i < 3; ++i)
            list->AddPicture("F",
                             *RandomPicture(random, size(random), size(random) / 3 + 1, colours));
        auto background = RandomPicture(random, 160, 90, {clGray, clYellow, clNavy});
        for (int draw = 0; draw < 40; ++draw) {
            TFrame& frame = *list->Frames(draw % 3);
            int x = place(random), y = place(random);
            bool mirrorX = coin(random), mirrorY = coin(random), transparent = draw % 5 != 0;
            long double scale = scales[pickScale(random)];
            // Both canvases start from the same background and get the same clip and colours, so
            // any difference in pixels comes from the draw itself.
            auto fast = CopyOf(*background);
            auto plain = CopyOf(*background);
            if (draw % 4 == 3) {
                // The corner lies between 0 and 170 in each direction, so the region of 50 x 30
                // can hang over the canvas or miss it.
                TRect clip = Rect(place(random) + 80, place(random) + 80, 0, 0);
                clip.Right = clip.Left + 50;
                clip.Bottom = clip.Top + 30;
                fast->Canvas().SelectClipRect(clip);
                plain->Canvas().SelectClipRect(clip);
            }
            if (draw % 10 == 7) {
                // Other colours for monochrome copies take the recipe's own way.
                fast->Canvas().SetBackgroundColor(clAqua);
                plain->Canvas().SetBackgroundColor(clAqua);
            }
            frame.PlotEx(fast->Canvas(), x, y, mirrorX, mirrorY, transparent, scale);
            PlotByRecipe(plain->Canvas(), frame, x, y, mirrorX, mirrorY, transparent, scale);
            // Fatal, and the message gives round, draw, place, mirroring and scale, which with the
            // fixed seed is enough to find the case again.
            ASSERT_TRUE(SamePixels(*fast, *plain))
                << "round " << round << " draw " << draw << " at " << x << "," << y << " mirror "
                << mirrorX << mirrorY << " scale " << static_cast<double>(scale);
        }
    }
}

// Drawing at Level while it lives (ignored in a reference build, which draws at the reference).
class TDrawingLevel {
public:
    // The old level is read in the initialiser list, before the body sets the new one.
    explicit TDrawingLevel(TRasterLevel Level) : previous_(DrawingRasterLevel()) {
        SetDrawingRasterLevel(Level);
    }
    ~TDrawingLevel() { SetDrawingRasterLevel(previous_); }
    // Not copied, because each copy would set the old level again when it ends, perhaps while
    // another still wants its own.
    TDrawingLevel(const TDrawingLevel&) = delete;
    TDrawingLevel& operator=(const TDrawingLevel&) = delete;

private:
    TRasterLevel previous_;
};

std::vector<TRasterLevel> EveryDrawingLevel() {
    // The reference comes first and the supported levels follow, so tests cover it beside the
    // faster ones.
    std::vector<TRasterLevel> levels{TRasterLevel::Reference};
    for (TRasterLevel level : SupportedRasterLevels()) levels.push_back(level);
    return levels;
}

// Whether drawing Frame may copy the opaque runs that its caches keep.
bool KeepsRuns(const TFrame& Frame) {
    // Asks the library's own rule about the mask under the frame, so tests can assert which way of
    // drawing they exercise.
    return OpaqueRunsWorthCopying(Frame.MaskBitmap().Image(), Frame.StripRect()).has_value();
}

// Frames of long opaque runs, as sprites' figures are: drawn from their runs, at every level,
// clipped by the canvas's edges and clip region, mirrored, in other colours.
TEST(FramePlot, FramesOfLongRunsDrawAsTheRecipeAtEveryLevel) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> size(16, 100);
    std::uniform_int_distribution<int> place(-60, 90);
    std::uniform_int_distribution<int> coin(0, 1);
    // With black as the key, black pixels are see-through; with red they are opaque and have to be
    // drawn, although the mask build also turns the transparent pixels black.
    for (TColor transparent : {clBlack, clRed}) {
        auto list = std::make_unique<TFrameList>(transparent);
        for (int i = 0; i < 4; ++i)
            list->AddPicture("F", *RunsPicture(random, size(random), size(random) / 3 + 1,
                                               {transparent, clBlack, clBlue, clWhite}));
        // Guards the point of the test: if these pictures were no longer worth drawing from runs,
        // the comparison would pass without touching that path.
        for (int i = 0; i < list->Count(); ++i) ASSERT_TRUE(KeepsRuns(*list->Frames(i))) << i;
        for (TRasterLevel level : EveryDrawingLevel()) {
            TDrawingLevel drawing(level);
            for (int draw = 0; draw < 40; ++draw) {
                TFrame& frame = *list->Frames(draw % list->Count());
                const int x = place(random), y = place(random);
                // Mirroring in X is possible in every third draw at most, so the larger part of
                // the draws is not mirrored that way.
                const bool mirrorX = draw % 3 == 2 && coin(random), mirrorY = coin(random);
                auto fast = RandomPicture(random, 120, 70, {clGray, clYellow, clNavy});
                auto plain = CopyOf(*fast);
                // Clip region and text colour go to both canvases alike. At draw 13 both
                // conditions hold, so clipping and another text colour also meet.
                for (TBitmap* canvas : {fast.get(), plain.get()}) {
                    if (draw % 4 == 1) canvas->Canvas().SelectClipRect(Rect(10, 5, 70, 40));
                    if (draw % 9 == 4) canvas->Canvas().SetTextColor(clMaroon);
                }
                frame.PlotEx(fast->Canvas(), x, y, mirrorX, mirrorY, true, 1.0L);
                PlotByRecipe(plain->Canvas(), frame, x, y, mirrorX, mirrorY, true, 1.0L);
                ASSERT_TRUE(SamePixels(*fast, *plain))
                    << RasterLevelName(level) << " draw " << draw << " at " << x << "," << y
                    << " mirror " << mirrorX << mirrorY;
            }
        }
    }
}

TEST(FramePlot, ChangesMadeToTheStripsFromOutsideAreDrawn) {
    // Short runs, drawn through the mask bits, and long ones, drawn from the kept runs.
    std::mt19937 random(9);
    for (bool longRuns : {false, true}) {
        auto list = std::make_unique<TFrameList>(clBlack);
        list->AddPicture("F", longRuns ? *RunsPicture(random, 30, 10, {clBlack, clRed})
                                       : *RandomPicture(random, 30, 10, {clBlack, clRed}));
        TFrame& frame = *list->Frames(0);
        // Makes sure each pass tests the way of drawing it is meant for.
        ASSERT_EQ(KeepsRuns(frame), longRuns);
        // Draws on fresh canvases each time and compares with the recipe. The changes below add
        // up, so each check runs on what the earlier ones left.
        auto check = [&] {
            auto fast = FilledBitmap(40, 20, clGray);
            auto plain = FilledBitmap(40, 20, clGray);
            frame.PlotEx(fast->Canvas(), 2, 3, false, false, true, 1.0L);
            PlotByRecipe(plain->Canvas(), frame, 2, 3, false, false, true, 1.0L);
            return SamePixels(*fast, *plain);
        };
        // This first draw comes before any change, so what the frame keeps from it could be stale
        // in the checks that follow.
        ASSERT_TRUE(check());
        // A black mask bit makes its pixel opaque and a white one makes it transparent, so the
        // next two lines cover both directions.
        list->Mask().Canvas().SetPixel(4, 4, clBlack);
        list->Mask().Canvas().SetPixel(5, 4, clWhite);
        EXPECT_TRUE(check());
        list->StripCanvas().SetPixel(6, 4, clLime);
        EXPECT_TRUE(check());
        list->Strip().Canvas().Brush.Color = clBlue;
        // Fills the whole picture of 30 x 10 while the mask stays as it was, so only the colours
        // change.
        list->Strip().Canvas().FillRect(Rect(0, 0, 30, 10));
        EXPECT_TRUE(check());
        // A rebuild brings the learned runs back in line.
        list->SetTransparentColor(clBlue);
        EXPECT_TRUE(check());
        // Strips of either kind, as stored data can give them: a monochrome strip keeps bits, not
        // colour pixels, and a colour mask keeps no bits.
        list->Strip().SetMonochrome(true);
        EXPECT_TRUE(check());
        list->Strip().SetMonochrome(false);
        list->Mask().SetMonochrome(false);
        EXPECT_TRUE(check());
    }
}

// Nothing opaque: the usual colours leave every pixel, other colours still reach the canvas.
TEST(FramePlot, AFrameWithoutOpaquePixelsDrawsAsTheRecipe) {
    std::mt19937 random(5);
    auto list = std::make_unique<TFrameList>(clBlack);
    list->AddPicture("F", *RandomPicture(random, 30, 10, {clBlack}));
    TFrame& frame = *list->Frames(0);
    // White is the usual background colour, with which nothing is drawn here. Aqua is another one,
    // so the draw cannot be skipped just because the frame has no opaque pixel.
    for (TColor background : {clWhite, clAqua}) {
        auto fast = RandomPicture(random, 40, 20, {clGray, clYellow, clNavy});
        auto plain = CopyOf(*fast);
        fast->Canvas().SetBackgroundColor(background);
        plain->Canvas().SetBackgroundColor(background);
        frame.PlotEx(fast->Canvas(), 2, 3, false, false, true, 1.0L);
        PlotByRecipe(plain->Canvas(), frame, 2, 3, false, false, true, 1.0L);
        EXPECT_TRUE(SamePixels(*fast, *plain)) << background;
    }
}

TEST(FramePlot, OverlappingFramesDrawAsTheRecipe) {
    // Building B after A changes A's pixels and mask bits where they overlap, in strips of
    // short runs and of long ones.
    std::mt19937 random(17);
    for (bool longRuns : {false, true}) {
        // The pictures are made without a list, so the same strip can be read with either
        // transparent colour.
        auto strip = longRuns ? RunsPicture(random, 30, 6, {clRed, clBlue, clBlack}, 12)
                              : RandomPicture(random, 30, 6, {clRed, clBlue, clBlack});
        for (TColor colour : {clRed, clBlack}) {
            auto list = ReadFrameList(
                FrameListData({{"A", 0, 0, 20, 6}, {"B", 10, 0, 20, 5}, {"C", 0, 1, 30, 4}},
                              strip.get()),
                colour);
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < list->Count(); ++i) {
                    auto fast = FilledBitmap(40, 10, clGray);
                    auto plain = FilledBitmap(40, 10, clGray);
                    list->Frames(i)->Plot(fast->Canvas(), 1, 1, true);
                    PlotByRecipe(plain->Canvas(), *list->Frames(i), 1, 1, false, false, true, 1.0L);
                    EXPECT_TRUE(SamePixels(*fast, *plain)) << i;
                }
                // Rebuilding B with another colour changes mask bits in columns 10 to 19, which A
                // shares. After the first round C is deleted too, so the second round draws A and
                // B from changed strips.
                list->Frames(1)->BuildMask(clBlue, false);
                if (round == 0) list->Delete(2);
            }
        }
    }
}

TEST(FramePlot, RemovingAnOverlappingFrameBringsInPixelsOfNoFrame) {
    // Columns 15 to 24 belong to no frame: white mask bits over coloured pixels. Removing B
    // moves some of them under A.
    std::mt19937 random(23);
    auto strip = RandomPicture(random, 25, 4, {clRed, clBlue});
    auto list = ReadFrameList(FrameListData({{"A", 0, 0, 10, 4}, {"B", 5, 0, 10, 4}}, strip.get()));
    // B's columns 5 to 14 go, and the old columns 15 to 24 close up, so A's columns 5 to 9 now
    // show pixels that no build has blackened. As SRCPAINT combines source and canvas bits, such
    // coloured pixels show even under white mask bits.
    list->Delete(1);
    auto fast = FilledBitmap(12, 6, clGray);
    auto plain = FilledBitmap(12, 6, clGray);
    list->Frames(0)->Plot(fast->Canvas(), 1, 1, true);
    PlotByRecipe(plain->Canvas(), *list->Frames(0), 1, 1, false, false, true, 1.0L);
    EXPECT_TRUE(SamePixels(*fast, *plain));
}

TEST(FramePlot, DrawsRightAfterRemovingAFrame) {
    std::mt19937 random(13);
    auto list = std::make_unique<TFrameList>(clBlack);
    for (int i = 0; i < 4; ++i)
        list->AddPicture("F" + std::to_string(i),
                         *RandomPicture(random, 20 + i, 5 + i, {clBlack, clRed, clWhite}));
    std::vector<std::unique_ptr<TBitmap>> before;
    // Draws each frame once before the removal, both to have pictures to compare with and to let
    // the frames keep what they learn from a draw.
    for (int i = 0; i < 4; ++i) {
        before.push_back(FilledBitmap(30, 12, clGray));
        list->Frames(i)->Plot(before.back()->Canvas(), 1, 1, true);
    }
    list->Delete(1);
    for (int i = 0; i < 3; ++i) {
        auto after = FilledBitmap(30, 12, clGray);
        list->Frames(i)->Plot(after->Canvas(), 1, 1, true);
        // The frame at index 1 was removed, so indices 1 and 2 now hold the old frames 2 and 3.
        EXPECT_TRUE(SamePixels(*after, *before[static_cast<std::size_t>(i < 1 ? i : i + 1)])) << i;
    }
}

// Every frame of List drawn transparent onto grey equals the recipe's draw.
void ExpectEveryFrameDrawsAsTheRecipe(TFrameList& List, bool MirrorX, bool MirrorY) {
    for (int i = 0; i < List.Count(); ++i) {
        TFrame& frame = *List.Frames(i);
        auto fast = FilledBitmap(48, 40, clGray);
        auto plain = CopyOf(*fast);
        // The place shifts with the index: frame 0 is at -3, 2 and frame 3 at 0, -1, so some
        // frames are also cut at the left or top edge.
        frame.PlotEx(fast->Canvas(), i - 3, 2 - i, MirrorX, MirrorY, true, 1.0L);
        PlotByRecipe(plain->Canvas(), frame, i - 3, 2 - i, MirrorX, MirrorY, true, 1.0L);
        EXPECT_TRUE(SamePixels(*fast, *plain)) << "frame " << i;
    }
}

TEST(FramePlot, AMaskBuiltOverANeighbourReachesTheNeighboursDraw) {
    // A's pixels are all of the transparent colour: its own build leaves it without an opaque
    // bit. B's build over the right half then finds those pixels blackened, so A's mask turns
    // opaque black there, and A must draw it.
    auto strip = FilledBitmap(16, 2, clRed);
    auto list =
        ReadFrameList(FrameListData({{"A", 0, 0, 8, 2}, {"B", 4, 0, 8, 2}}, strip.get()), clRed);
    auto drawn = FilledBitmap(8, 2, clGray);
    list->Frames(0)->Plot(drawn->Canvas(), 0, 0, true);
    // Columns 0 to 3 are A's alone and stay grey. Columns 4 to 7 are shared with B and come out
    // black.
    EXPECT_EQ(Row(*drawn, 0, 0, 8), std::vector<TColor>({clGray, clGray, clGray, clGray, clBlack,
                                                         clBlack, clBlack, clBlack}));
    ExpectEveryFrameDrawsAsTheRecipe(*list, false, false);
    // The same once A has drawn: its next draw follows B's rebuild too.
    list->Frames(1)->BuildMask(clBlue, true);
    ExpectEveryFrameDrawsAsTheRecipe(*list, false, false);
}

TEST(FramePlot, TheFuzzersStaleCacheInputDrawsAsTheRecipe) {
    // fuzz_framelist's input: its first byte picks the colours, the rest is the list's Data.
    const Bytes input = ReadBinaryFile(std::string(TAVISTEL_SOURCE_DIR) +
                                       "/tests/toolkit/fixtures/stale-opaque-cache.fuzz_framelist");
    // The first byte is read as choices and skipped as data, so there has to be at least one byte
    // more.
    ASSERT_GT(input.size(), 1u);
    const TColor colours[] = {clBlack, clWhite, clRed, 0x00808080};
    // The lowest two bits pick the first colour and bits 4 and 5 the second. A byte of 0x16 would
    // read with red, mirror in X but not in Y, and then change to white.
    auto list = ReadFrameList(Bytes(input.begin() + 1, input.end()), colours[input[0] % 4]);
    ExpectEveryFrameDrawsAsTheRecipe(*list, input[0] & 4, input[0] & 8);
    list->SetTransparentColor(colours[(input[0] >> 4) % 4]);
    // The two mirror bits change places, so the draw after the colour change can be mirrored
    // differently from the first.
    ExpectEveryFrameDrawsAsTheRecipe(*list, input[0] & 8, input[0] & 4);
}

} // namespace
} // namespace tav::test
