// The run mode on desktops of several monitors: the form over all of them, the picture and the
// banner on the primary one, the rest white, and any monitor's input waking.
#include "tavistel/platform/seam/Messages.h"
#include "tests/host/ExpectedScreen.h"
#include "tests/host/RunFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav::runtest {
namespace {

struct Desktop {
    const char* Name;
    std::vector<Monitor> Monitors;
    TRect Primary;
    TRect Bounds; // the virtual screen
};

Monitor At(const TRect& bounds, bool primary = false) {
    return {bounds, primary, 96};
}

const Desktop kDesktops[] = {
    {"a second monitor right of the primary",
     {At({0, 0, 1024, 768}, true), At({1024, 0, 1824, 600})},
     {0, 0, 1024, 768},
     {0, 0, 1824, 768}},
    {"one left of and one above the primary",
     {At({0, 0, 1024, 768}, true), At({-800, 100, 0, 700}), At({-200, -1024, 1080, 0})},
     {0, 0, 1024, 768},
     {-800, -1024, 1080, 768}},
    {"the primary second and right of another, as X11 may have it",
     {At({0, 0, 800, 600}), At({800, 0, 1824, 768}, true)},
     {800, 0, 1824, 768},
     {0, 0, 1824, 768}},
    // The banner would reach 13 pixels past both sides of the primary: the left ones would
    // land on the other monitor and are cut off, the right ones lie past the desktop's edge.
    {"a narrow primary right of another",
     {At({-800, 0, 0, 600}), At({0, 0, 640, 480}, true)},
     {0, 0, 640, 480},
     {-800, 0, 640, 600}},
};

TEST(Monitors, TheFormCoversEveryMonitorWithThePictureOnThePrimaryAndTheRestWhite) {
    for (const Desktop& d : kDesktops) {
        SCOPED_TRACE(d.Name);
        RunFixture run(OnMonitors(d.Monitors, 1000));
        run.App.Run();
        ASSERT_EQ(run.Form->CycleState(), csHold); // frame 0 fully shown
        EXPECT_EQ(run.Form->BoundsRect(),
                  Rect(d.Bounds.Left, d.Bounds.Top, d.Bounds.Right, d.Bounds.Bottom));
        EXPECT_TRUE(run.Form->FormStyle() == TFormStyle::fsStayOnTop);
        EXPECT_EQ(run.System.Screen().Bounds(), d.Bounds);
        EXPECT_EQ(PixelsDiffering(run.System.Screen().Pixels(),
                                  ExpectedScreen(d.Bounds, d.Primary, 1, kFrame0)),
                  0);
    }
}

TEST(Monitors, BannerStepsReachTheScreenInScreenCoordinatesAndNeverAnotherMonitor) {
    struct Case {
        std::size_t Desktop;
        std::string FirstStep;
    };
    const Case cases[] = {
        {0, "CopyToScreen(179, 352, 666, 63)"},
        {1, "CopyToScreen(179, 352, 666, 63)"},
        {2, "CopyToScreen(979, 352, 666, 63)"},
        // 13 columns cut off on the left; the right ones are left to the screen's edge.
        {3, "CopyToScreen(0, 208, 653, 63)"},
    };
    for (const Case& c : cases) {
        const Desktop& d = kDesktops[c.Desktop];
        SCOPED_TRACE(d.Name);
        RunFixture run(OnMonitors(d.Monitors, 300));
        run.App.Run();
        std::vector<std::string> steps;
        for (const std::string& call : run.System.Calls())
            if (call.starts_with("CopyToScreen(")) steps.push_back(call);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), c.FirstStep);
        EXPECT_EQ(steps.back(), c.FirstStep);
    }
}

TEST(Monitors, AMoveOnAnyMonitorEndsTheRun) {
    struct Case {
        std::size_t Desktop;
        PixelPoint On; // a point of a monitor that is not the primary
    };
    for (const Case c :
         {Case{0, {1400, 300}}, Case{1, {-400, 400}}, Case{1, {500, -500}}, Case{2, {300, 300}}}) {
        const Desktop& d = kDesktops[c.Desktop];
        SCOPED_TRACE(std::string(d.Name) + " at " + std::to_string(c.On.X) + ", " +
                     std::to_string(c.On.Y));
        RunFixture run(OnMonitors(d.Monitors, 10'000));
        // The first move only tells where the mouse rests; the next one wakes.
        run.System.Script({2000, InputEvent::Kind::MouseMove, 0, c.On, {}});
        run.System.Script({2100, InputEvent::Kind::MouseMove, 0, {c.On.X + 1, c.On.Y}, {}});
        run.App.Run();
        EXPECT_FALSE(run.System.Called("EndOfRun()"));
        EXPECT_TRUE(run.System.Called("SetScreenSaverRunning(0)"));
        EXPECT_LT(run.System.ElapsedUs(), 2'200'000u);
    }
}

} // namespace
} // namespace tav::runtest
