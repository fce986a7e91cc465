/*
 * Checks the screensaver form's picture and banner pixel by pixel, and the order and timing of the
 * frames that dissolve into the banner. Each test builds a RunFixture for a given screen, then
 * either only shows the form or runs the application until the scripted end, and afterwards
 * compares three images: the stage with the plain background, the shown banner with the text, and
 * the simulated screen. The recorded steps carry a tick, a frame number and a column count, from
 * which the timing tests work. Expected positions are written as plain numbers, so a change to the
 * layout or the timing must be carried into them by hand.
 */
#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/seam/Messages.h"
#include "tests/host/RunFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tav::runtest {
namespace {

using ::testing::ElementsAre;

// Colour expected wherever the screen reaches past the 800 x 600 picture.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

std::unique_ptr<TBitmap> PictureFile(const std::string& name) {
    TFileStream file(std::string(TAVISTEL_SOURCE_DIR) + "/resources/pictures/" + name,
                     TFileMode::fmOpenRead);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(file);
    return bitmap;
}

// Looks only at the banner's own area, so both bitmaps must be at least BannerWidth x
// BannerHeight.
bool SameBanner(const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < BannerHeight; ++y)
        for (int x = 0; x < BannerWidth; ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    return true;
}

TEST(Banner, TheBackgroundAndTheBannerFollowTheScreenSize) {
    struct Case {
        std::int32_t Width, Height;
        TRect Background; // where the background lies on the screen
        // Differs from (0, 0) only where the screen is smaller than the picture, because then the
        // first visible pixel comes from further inside it.
        TPoint Source;    // the background's pixel at that rectangle's top-left
        TRect Banner;
    };
    // The background starts at half the difference in size and the banner 67 and 268 pixels
    // further on. For 1024 x 768 that is (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84, so the
    // banner starts at (179, 352). For 665 x 373 the halves -67.5 and -113.5 become -67 and -113,
    // which gives (0, 155).
    const Case cases[] = {
        {1024, 768, {112, 84, 912, 684}, {0, 0}, {179, 352, 845, 415}},
        {800, 600, {0, 0, 800, 600}, {0, 0}, {67, 268, 733, 331}},
        {1280, 800, {240, 100, 1040, 700}, {0, 0}, {307, 368, 973, 431}},
        // Smaller than the picture: it is cut around its centre, and the banner keeps its
        // place on it; on 640 x 480 it reaches past both edges.
        {640, 480, {0, 0, 640, 480}, {80, 60}, {-13, 208, 653, 271}},
        {700, 500, {0, 0, 700, 500}, {50, 50}, {17, 218, 683, 281}},
        {1024, 500, {112, 0, 912, 500}, {0, 50}, {179, 218, 845, 281}},
        // XScreenSaver's preview pane; the odd sizes round toward zero.
        {665, 373, {0, 0, 665, 373}, {67, 113}, {0, 155, 666, 218}},
        {300, 700, {0, 50, 300, 650}, {250, 0}, {-183, 318, 483, 381}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.Width) + "x" + std::to_string(c.Height);
        RunFixture run(Screen(c.Width, c.Height));
        run.Form->Show();
        EXPECT_EQ(run.Form->BannerRect(), c.Banner) << label;
        TBitmap& stage = run.Stage();
        // The loops below read the stage over the whole screen size, so a stage of another size
        // has to end the test here.
        ASSERT_EQ(stage.Width(), c.Width) << label;
        ASSERT_EQ(stage.Height(), c.Height) << label;
        int wrong = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                // Right and Bottom are exclusive, so a rectangle from 112 to 912 covers exactly
                // 800 columns.
                const bool inside = x >= c.Background.Left && x < c.Background.Right &&
                                    y >= c.Background.Top && y < c.Background.Bottom;
                const std::uint32_t want =
                    inside ? PixelAt(run.Background(), c.Source.X + x - c.Background.Left,
                                     c.Source.Y + y - c.Background.Top)
                           : kWhite;
                if (PixelAt(stage, x, y) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << label;
        // Before any text the shown banner is what the stage shows there.
        wrong = 0;
        for (int y = 0; y < BannerHeight; ++y)
            for (int x = 0; x < BannerWidth; ++x) {
                const int sx = c.Banner.Left + x;
                const int sy = c.Banner.Top + y;
                // On 640 x 480 the banner runs from -13 to 653, so 13 columns on each side have no
                // stage pixel and are skipped. Rows need no such check, since the banner fits
                // vertically in every case of the table.
                if (sx >= 0 && sx < c.Width &&
                    PixelAt(run.Form->ShownBanner(), x, y) != PixelAt(stage, sx, sy))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << label;
    }
}

// The screen after frame 0 has dissolved in, on one monitor of that size and density.
PixelBuffer ScreenWithFirstText(std::int32_t width, std::int32_t height, std::int32_t dpi) {
    // The end at 1000 ms falls in the first hold: the dissolve starts at about 94 ms and its 36
    // further steps of 15.625 ms finish it at about 656 ms.
    RunFixture run(OnMonitors({{{0, 0, width, height}, true, dpi}}, 1000));
    run.App.Run();
    // Returned by value, because the fixture that owns the screen is destroyed on return.
    return run.System.Screen().Pixels();
}

// Takes the 800 x 600 screen as the reference and maps every pixel of the other screens back to
// it, so text that is shifted, scaled or cut differently shows up as wrong pixels.
TEST(Banner, AtEverySizeTheTextLiesOnThePictureExactlyAsAt800x600) {
    // What the picture and its text look like where the layout was made for.
    const PixelBuffer designed = ScreenWithFirstText(800, 600, 96);
    struct Case {
        std::int32_t Width, Height, Dpi;
    };
    const Case cases[] = {
        {665, 373, 96}, {700, 500, 96},  {1024, 500, 96}, {1920, 1080, 192}, {640, 480, 96},
        {800, 600, 96}, {1024, 768, 96}, {1280, 800, 96}, {2560, 1600, 192}, {799, 601, 96},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                                  " at " + std::to_string(c.Dpi) + " dpi";
        // Whole scales only: 96 dpi gives 1 and 192 dpi gives 2.
        const std::int32_t scale = c.Dpi / 96;
        // Where the picture's top-left pixel lies in the laid-out screen: centred.
        const std::int32_t left = (c.Width / scale - 800) / 2;
        const std::int32_t top = (c.Height / scale - 600) / 2;
        const PixelBuffer shown = ScreenWithFirstText(c.Width, c.Height, c.Dpi);
        std::int64_t wrong = 0;
        std::string first;
        for (std::int32_t y = 0; y < c.Height; ++y)
            for (std::int32_t x = 0; x < c.Width; ++x) {
                // On 1920 x 1080 at 192 dpi the layout is 960 x 540, so left is 80 and top is -30.
                // Screen pixel (160, 0) therefore maps to picture pixel (0, 30), and x below 160
                // gives a negative px, which must be white.
                const std::int32_t px = x / scale - left;
                const std::int32_t py = y / scale - top;
                const bool onPicture = px >= 0 && py >= 0 && px < 800 && py < 600;
                const std::uint32_t want = onPicture ? designed.At(px, py) : kWhite;
                // The counter goes up only on a mismatch, and the position is kept only for the
                // first one.
                if (shown.At(x, y) != want && wrong++ == 0)
                    first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        EXPECT_EQ(wrong, 0) << label << first;
    }
}

TEST(Banner, DissolvesIn37StepsOneAtEachAdvanceOfTheCounterThenHolds3500ms) {
    // The second start reaches zero after 300 ms, inside the dissolve, and the third after 2000
    // ms, inside the hold.
    const std::pair<const char*, DWORD> starts[] = {
        {"counter from 0", 0},
        {"counter wrapping during the dissolve", 0xFFFFFFFFu - 299},
        {"counter wrapping during the hold", 0xFFFFFFFFu - 1999},
    };
    for (const auto& [label, start] : starts) {
        // 4700 ms is enough to reach the second dissolve, which begins at about 4156 ms; its first
        // step is needed as steps[37].
        RunFixture run(Screen(1024, 768, 4700, start));
        run.App.Run();
        const std::vector<BannerStep>& steps = run.System.Steps;
        ASSERT_GE(steps.size(), 38u) << label;
        // The timer fires 100 ms after the show; the first step comes at once, at the
        // counter's reading then (six steps of 15.625 ms).
        EXPECT_EQ(steps[0].Tick, start + 93) << label;
        for (std::size_t i = 0; i < 37; ++i) {
            // Each step uncovers 18 more columns, and 37 x 18 = 666 is the full banner width.
            EXPECT_EQ(steps[i].ColumnsShown, static_cast<std::int32_t>(18 * (i + 1))) << label;
            EXPECT_EQ(steps[i].Frame, 0) << label;
            if (i > 0) {
                // Unsigned subtraction gives the right distance even when the counter wraps
                // between the two steps. It is 15 or 16 because the 15.625 ms advance is read in
                // whole milliseconds.
                const DWORD advance = steps[i].Tick - steps[i - 1].Tick;
                EXPECT_TRUE(advance == 15 || advance == 16) << label << " step " << i;
            }
        }
        // The next dissolve begins at the first reading at or past the end of the hold.
        EXPECT_EQ(run.Form->HoldUntil(), steps[36].Tick + 3500) << label;
        const DWORD held = steps[37].Tick - steps[36].Tick;
        EXPECT_GE(held, 3500u) << label;
        // The hold may overrun by less than one advance of the counter, at most 16 ms.
        EXPECT_LT(held, 3516u) << label;
        EXPECT_EQ(steps[37].ColumnsShown, 18) << label;
        EXPECT_EQ(steps[37].Frame, 1) << label;
    }
}

TEST(Banner, AFinishedDissolveShowsThePreparedFrameOverTheBackground) {
    RunFixture run(Screen(1024, 768, 1000));
    run.App.Run();
    ASSERT_EQ(run.Form->CycleState(), csHold);
    const TBitmap& shown = run.Form->ShownBanner();
    EXPECT_TRUE(SameBanner(shown, run.Form->NextBanner()));

    // Worked out from the pictures: the background under the banner, and frame 0's non-black
    // pixels (the strip's first 240 x 30) centred on it.
    const std::unique_ptr<TBitmap> picture = PictureFile("banner-strip.bmp");
    const TBitmap& strip = *picture;
    int wrong = 0;
    int text = 0;
    for (int y = 0; y < BannerHeight; ++y)
        for (int x = 0; x < BannerWidth; ++x) {
            std::uint32_t want = PixelAt(run.Stage(), 179 + x, 352 + y);
            // Integer division puts the frame at column 213 and row 16 of the banner.
            const int fx = x - (666 - 240) / 2;
            const int fy = y - (63 - 30) / 2;
            // Black strip pixels are transparent, so there the expected pixel stays the
            // background's.
            if (fx >= 0 && fx < 240 && fy >= 0 && fy < 30 && PixelAt(strip, fx, fy) != 0) {
                want = PixelAt(strip, fx, fy);
                ++text;
            }
            if (PixelAt(shown, x, y) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // Guards against a comparison that passes only because no text was found.
    EXPECT_GT(text, 500);
    // The screen shows it; the stage does not hold it.
    const PixelBuffer& screen = run.System.Screen().Pixels();
    int onScreen = 0;
    int onStage = 0;
    for (int y = 0; y < BannerHeight; ++y)
        for (int x = 0; x < BannerWidth; ++x) {
            if (screen.At(179 + x, 352 + y) == PixelAt(shown, x, y)) ++onScreen;
            if (PixelAt(run.Stage(), 179 + x, 352 + y) != PixelAt(shown, x, y)) ++onStage;
        }
    EXPECT_EQ(onScreen, BannerWidth * BannerHeight);
    // Exactly the text pixels may differ: fewer would mean the text had been drawn into the stage,
    // more that the banner's background had changed.
    EXPECT_EQ(onStage, text);
}

TEST(Banner, FramesZeroToTenTakeTurnsAndTheEmptyOneIsHeldLikeAText) {
    {
        // Eleven dissolves and into the hold of the last: frame 10 leaves the plain background.
        RunFixture run(Screen(800, 600, 43'000));
        run.App.Run();
        std::vector<int> frames;
        // A dissolve takes 37 steps, so every 37th step is the first of a new frame.
        for (std::size_t i = 0; i < run.System.Steps.size(); i += 37)
            frames.push_back(run.System.Steps[i].Frame);
        EXPECT_THAT(frames, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        ASSERT_EQ(run.Form->CycleState(), csHold);
        int wrong = 0;
        for (int y = 0; y < BannerHeight; ++y)
            for (int x = 0; x < BannerWidth; ++x)
                if (PixelAt(run.Form->ShownBanner(), x, y) != PixelAt(run.Stage(), 67 + x, 268 + y))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    // Then frame 0 again.
    RunFixture run(Screen(800, 600, 46'000));
    run.App.Run();
    // The division also confirms that the twelfth dissolve was reached, so index 11 * 37 = 407
    // below exists.
    ASSERT_EQ(run.System.Steps.size() / 37, 12u);
    EXPECT_EQ(run.System.Steps[11 * 37].Frame, 0);
    EXPECT_EQ(run.Form->FrameNumber(), 0);
}

TEST(Banner, TheHiddenTextShowsTheHiddenFrameOnceAndTheOrderGoesOn) {
    RunFixture run(Screen(1024, 768, 12'000));
    // Typed twice during the first hold: one hidden frame all the same.
    std::uint32_t at = 1000;
    // Each event comes 20 ms after the one before. One typing takes 20 events, so two of them run
    // from 1000 to 1780 ms, well before the first hold ends at about 4156 ms.
    auto key = [&run, &at](UINT code, InputEvent::Kind kind) {
        run.System.Script({at, kind, code, {}, {}});
        at += 20;
    };
    for (int twice = 0; twice < 2; ++twice) {
        key(VK_SHIFT, InputEvent::Kind::KeyDown);
        key('K', InputEvent::Kind::KeyDown);
        key('K', InputEvent::Kind::KeyUp);
        key(VK_SHIFT, InputEvent::Kind::KeyUp);
        // Capital letters and digits have the same values as their virtual key codes, so the
        // characters can be sent as they are.
        for (char c : std::string("AVNUP472")) {
            key(static_cast<UINT>(c), InputEvent::Kind::KeyDown);
            key(static_cast<UINT>(c), InputEvent::Kind::KeyUp);
        }
    }
    run.App.Run();
    std::vector<int> frames;
    for (std::size_t i = 0; i < run.System.Steps.size(); i += 37)
        frames.push_back(run.System.Steps[i].Frame);
    EXPECT_THAT(frames, ElementsAre(0, HiddenFrame, 1));
    EXPECT_EQ(run.Form->FrameNumber(), 1);
    // Both the request and the typing position must be back at their start, or the hidden frame
    // would come again.
    EXPECT_FALSE(run.Form->HiddenFrameWanted());
    EXPECT_EQ(run.Form->KeyIndex(), 0);
    // No key ended the run: only the end of the test did.
    EXPECT_FALSE(run.System.Called("SetScreenSaverRunning(0)"));
    EXPECT_TRUE(run.System.ScreenSaverRunning());
}

TEST(Banner, ShowingTheFormAgainRepeatsNothing) {
    RunFixture run(Screen(800, 600));
    run.Form->Show();
    run.Form->Hide();
    TCanvas& canvas = run.Stage().Canvas();
    // A marker outside the banner: if the second Show drew the background again, the red pixel
    // would be gone.
    canvas.SetPixel(5, 5, clRed);
    // Counts the logged calls that begin with "SetTimer"; the same count after the second Show
    // proves that no timer was started again.
    const std::size_t timers = static_cast<std::size_t>(
        std::count_if(run.System.Calls().begin(), run.System.Calls().end(),
                      [](const std::string& call) { return call.rfind("SetTimer", 0) == 0; }));
    run.Form->Show();
    EXPECT_EQ(canvas.Pixel(5, 5), clRed);
    EXPECT_EQ(run.Form->BannerRect(), Rect(67, 268, 733, 331));
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                  run.System.Calls().begin(), run.System.Calls().end(),
                  [](const std::string& call) { return call.rfind("SetTimer", 0) == 0; })),
              timers);
}

TEST(Banner, TheFormsOwnPaintingNeverShowsTheText) {
    RunFixture run(Screen(1024, 768, 1000));
    run.App.Run();
    // Repaint the whole form, as after a dialog covered it.
    const HWND window = run.Form->Handle();
    // No rectangle means the whole window, and UpdateWindow has the painting done before the
    // screen is read.
    run.System.InvalidateRect(window, std::nullopt, true);
    run.System.UpdateWindow(window);
    const PixelBuffer& screen = run.System.Screen().Pixels();
    int background = 0;
    int text = 0;
    for (int y = 0; y < BannerHeight; ++y)
        for (int x = 0; x < BannerWidth; ++x) {
            const std::uint32_t shown = screen.At(179 + x, 352 + y);
            if (shown == PixelAt(run.Stage(), 179 + x, 352 + y)) ++background;
            // The shown banner still holds the text, so the pixels that differ from it are those
            // where the repaint put the background back.
            if (shown != PixelAt(run.Form->ShownBanner(), x, y)) ++text;
        }
    EXPECT_EQ(background, BannerWidth * BannerHeight);
    EXPECT_GT(text, 500);
}

} // namespace
} // namespace tav::runtest
