// High-density monitors: the run mode at a whole-number scale is the screen of the scaled-down
// size with every pixel a block, and between whole numbers that screen stretched smoothly.
#include "host/PixelScale.h"

#include "tests/host/ExpectedScreen.h"
#include "tests/host/RunFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav::runtest {
namespace {

TEST(PixelScale, DisplaysScaleByTheDensityOver96ToTheNearestQuarterAndAtLeastOne) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 4},   {72, 4},  {96, 4},  {107, 4},  {108, 5},  {120, 5},    {144, 6},
        {168, 7}, {180, 8}, {192, 8}, {240, 10}, {288, 12}, {9600, 400},
    };
    for (const auto& [dpi, quarters] : cases)
        EXPECT_EQ(DisplayScale(dpi).Quarters, quarters) << dpi << " dpi";
    const TPixelScale oneAndAQuarter{5};
    EXPECT_FALSE(oneAndAQuarter.Whole());
    EXPECT_EQ(oneAndAQuarter.ToMonitor(1093), 1366);
    EXPECT_EQ(oneAndAQuarter.FromMonitor(1366), 1092);
    EXPECT_TRUE(TPixelScale{8}.Whole());
    EXPECT_EQ(TPixelScale{8}.Times(), 2);
}

TEST(PixelScale, TheDensityOver96RoundedDownAndAtLeastOne) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 1},   {72, 1},  {96, 1},  {120, 1}, {144, 1}, {191, 1},
        {192, 2}, {240, 2}, {287, 2}, {288, 3}, {384, 4},
    };
    for (const auto& [dpi, scale] : cases) EXPECT_EQ(PixelScale(dpi), scale) << dpi << " dpi";
}

// The screen, and the banner steps as they reached it, after `ms` of a run.
struct Outcome {
    PixelBuffer Screen;
    std::vector<std::string> Steps;
};

Outcome RunFor(std::int32_t width, std::int32_t height, std::int32_t dpi, std::uint32_t ms) {
    RunFixture run(OnMonitors({{{0, 0, width, height}, true, dpi}}, ms));
    run.App.Run();
    Outcome result{run.System.Screen().Pixels(), {}};
    for (const std::string& call : run.System.Calls())
        if (call.starts_with("CopyToScreen(")) result.Steps.push_back(call);
    return result;
}

// How many pixels of `large` are not the pixel of `small` that they double.
std::int64_t NotDoubled(const PixelBuffer& small, const PixelBuffer& large) {
    if (large.Width() != 2 * small.Width() || large.Height() != 2 * small.Height())
        return std::int64_t{large.Width()} * large.Height();
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < large.Height(); ++y)
        for (std::int32_t x = 0; x < large.Width(); ++x)
            if (large.At(x, y) != small.At(x / 2, y / 2)) ++wrong;
    return wrong;
}

TEST(PixelScale, At192DpiTheScreenIsTheHalfSizedOneWithEveryPixelDoubled) {
    // In the middle of the first dissolve, and in the hold after it (same generator seed).
    Outcome large;
    for (const std::uint32_t ms : {300u, 1000u}) {
        SCOPED_TRACE(std::to_string(ms) + " ms");
        const Outcome small = RunFor(1920, 1080, 96, ms);
        large = RunFor(3840, 2160, 192, ms);
        EXPECT_EQ(NotDoubled(small.Screen, large.Screen), 0);
        ASSERT_FALSE(small.Steps.empty());
        EXPECT_EQ(small.Steps.size(), large.Steps.size());
        EXPECT_EQ(small.Steps.front(), "CopyToScreen(627, 508, 666, 63)");
        EXPECT_EQ(large.Steps.front(), "CopyToScreen(1254, 1016, 1332, 126)");
    }
    // Worked out from the pictures: frame 0 over the background, laid out for 1920 x 1080.
    EXPECT_EQ(PixelsDiffering(large.Screen,
                              ExpectedScreen({0, 0, 3840, 2160}, {0, 0, 3840, 2160}, 2, kFrame0)),
              0);
}

// The screen of the scaled-down size stretched smoothly to `size`, as the stage stretches it.
PixelBuffer SmoothlyStretched(const PixelBuffer& small, PixelSize size, TPixelScale scale) {
    TBitmap from;
    from.SetSize(small.Width(), small.Height());
    for (std::int32_t y = 0; y < small.Height(); ++y)
        for (std::int32_t x = 0; x < small.Width(); ++x)
            from.MutablePixelRow(y)[x] = small.At(x, y);
    TBitmap to;
    to.SetSize(size.Width, size.Height);
    to.Canvas().Brush.Color = clWhite;
    to.Canvas().FillRect(Rect(0, 0, size.Width, size.Height));
    to.Canvas().SmoothStretchDraw(
        Rect(0, 0, scale.ToMonitor(small.Width()), scale.ToMonitor(small.Height())), from);
    PixelBuffer result(size.Width, size.Height, 0);
    for (std::int32_t y = 0; y < size.Height; ++y)
        for (std::int32_t x = 0; x < size.Width; ++x) result.View().Row(y)[x] = to.PixelRow(y)[x];
    return result;
}

TEST(PixelScale, BetweenWholeScalesTheScreenIsTheSmallerOneStretchedSmoothlyStepByStep) {
    struct Case {
        std::int32_t Width, Height, Dpi;
    };
    // 1366 / 1.25 is 1092.8: the last column is white.
    const Case cases[] = {{1366, 768, 120}, {1920, 1200, 144}, {1400, 875, 168}, {1600, 900, 240}};
    for (const Case& c : cases) {
        const TPixelScale scale = DisplayScale(c.Dpi);
        const std::int32_t width = scale.FromMonitor(c.Width);
        const std::int32_t height = scale.FromMonitor(c.Height);
        // In the middle of the first dissolve, and in the hold after it (same generator seed).
        for (const std::uint32_t ms : {300u, 1000u}) {
            const std::string label = std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                                      " at " + std::to_string(c.Dpi) + " dpi, " +
                                      std::to_string(ms) + " ms";
            const Outcome small = RunFor(width, height, 96, ms);
            const Outcome dense = RunFor(c.Width, c.Height, c.Dpi, ms);
            EXPECT_EQ(PixelsDiffering(dense.Screen,
                                      SmoothlyStretched(small.Screen, {c.Width, c.Height}, scale)),
                      0)
                << label;
            // The same cadence, one update a step.
            ASSERT_FALSE(small.Steps.empty()) << label;
            EXPECT_EQ(dense.Steps.size(), small.Steps.size()) << label;
        }
    }
}

TEST(PixelScale, OnSeveralMonitorsThePrimarysDensityCounts) {
    const std::vector<Monitor> monitors = {{{-800, 0, 0, 600}, false, 96},
                                           {{0, 0, 2048, 1536}, true, 192},
                                           {{2048, 0, 2048 + 1280, 1024}, false, 288}};
    RunFixture run(OnMonitors(monitors, 1000));
    run.App.Run();
    EXPECT_EQ(run.Form->Scale(), TPixelScale{8});
    EXPECT_EQ(
        PixelsDiffering(run.System.Screen().Pixels(),
                        ExpectedScreen({-800, 0, 3328, 1536}, {0, 0, 2048, 1536}, 2, kFrame0)),
        0);
}

TEST(PixelScale, AnAreaThatTheScaleDoesNotDivideLeavesItsLastColumnsAndRowsWhite) {
    // 1601 x 1201 at 2: the layout of 800 x 600, one white column and row beyond it.
    RunFixture run(OnMonitors({{{0, 0, 1601, 1201}, true, 192}}, 1000));
    run.App.Run();
    EXPECT_EQ(PixelsDiffering(run.System.Screen().Pixels(),
                              ExpectedScreen({0, 0, 1601, 1201}, {0, 0, 1601, 1201}, 2, kFrame0)),
              0);
}

TEST(PixelScale, AtAWholeScaleASmallScreenCutsTheBackgroundAroundItsCentre) {
    // Laid out for 500 x 350, 400 x 300 and 333 x 200: cut on every side, the banner too.
    const std::pair<TRect, std::int32_t> cases[] = {
        {{0, 0, 1000, 700}, 2}, {{0, 0, 1200, 900}, 3}, {{0, 0, 999, 601}, 3}};
    for (const auto& [monitor, scale] : cases) {
        SCOPED_TRACE(std::to_string(monitor.Right) + "x" + std::to_string(monitor.Bottom) + " at " +
                     std::to_string(scale));
        RunFixture run(OnMonitors({{monitor, true, 96 * scale}}, 1000));
        run.App.Run();
        EXPECT_EQ(PixelsDiffering(run.System.Screen().Pixels(),
                                  ExpectedScreen(monitor, monitor, scale, kFrame0)),
                  0);
    }
}

} // namespace
} // namespace tav::runtest
