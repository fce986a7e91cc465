// High-density monitors: the run mode at a whole-number scale is the screen of the scaled-down
// size with every pixel a block, and 150 % is no scale at all.
#include "host/PixelScale.h"

#include "tests/host/ExpectedScreen.h"
#include "tests/host/RunFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav::runtest {
namespace {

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

TEST(PixelScale, At144DpiNothingIsScaled) {
    const Outcome plain = RunFor(2880, 1800, 96, 1000);
    const Outcome dense = RunFor(2880, 1800, 144, 1000);
    EXPECT_EQ(PixelsDiffering(plain.Screen, dense.Screen), 0);
    EXPECT_EQ(plain.Steps, dense.Steps);
}

TEST(PixelScale, OnSeveralMonitorsThePrimarysDensityCounts) {
    const std::vector<Monitor> monitors = {{{-800, 0, 0, 600}, false, 96},
                                           {{0, 0, 2048, 1536}, true, 192},
                                           {{2048, 0, 2048 + 1280, 1024}, false, 288}};
    RunFixture run(OnMonitors(monitors, 1000));
    run.App.Run();
    EXPECT_EQ(run.Form->Scale(), 2);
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

} // namespace
} // namespace tav::runtest
