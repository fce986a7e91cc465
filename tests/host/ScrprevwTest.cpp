/*
 * Runs the preview in a pane ("/p") and the test window ("/q") on a headless system and compares
 * the screen pixel by pixel. The icon's opaque pixels carry their own coordinates, so a shift, a
 * wrong scale or a clipping error shows as a wrong value. PreviewSystem keeps the window's handle
 * and parameters, which the tests use to inspect, close or destroy it. The modes loop until their
 * window ends or the backend's time limit is reached. An "EndOfRun()" entry in the call log tells
 * that it was the limit.
 */
#include "host/Scrprevw.h"

#include "host/Tavistel.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/platform/seam/WindowStore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kDesktop = 0x00008080;
constexpr HWND kPane = 5150;
constexpr PixelPoint kPaneAt{300, 200};
constexpr std::int32_t kTransparentColumns = 4;

// Each opaque pixel names its place: 0x10XXYY. The left four columns are transparent.
IconImage TellingIcon() {
    IconImage icon{32, 32, {}, {}};
    // Rows go outermost because the pixels are appended top row first.
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const bool transparent = x < kTransparentColumns;
            // Column 5, row 3 becomes 0x00100503. The fixed 0x10 keeps an opaque pixel apart from
            // the white of the window and the colour of the desktop.
            icon.Pixels.push_back(transparent ? 0 : 0x00100000 | x << 8 | y);
            icon.Mask.push_back(transparent ? 1 : 0);
        }
    return icon;
}

// What a white window shows with the icon drawn `zoom` times its size at `icon`.
std::uint32_t Expected(PixelPoint at, PixelPoint icon, std::int32_t zoom) {
    // With zoom 2 and the icon at (44, 24), the point (54, 30) lies 10 and 6 pixels in, which is
    // icon pixel (5, 3), so 0x00100503 is expected.
    const std::int32_t dx = at.X - icon.X;
    const std::int32_t dy = at.Y - icon.Y;
    const std::int32_t size = 32 * zoom;
    // Negative distances are caught before the division, which truncates toward zero: one row
    // above the icon, -1 / 2 would count as row 0. At zoom 2 the transparent columns cover the
    // first 8 pixels.
    if (dx < 0 || dy < 0 || dx >= size || dy >= size || dx / zoom < kTransparentColumns)
        return kWhite;
    return 0x00100000 | static_cast<std::uint32_t>(dx / zoom) << 8 |
           static_cast<std::uint32_t>(dy / zoom);
}

// The headless system, keeping the windows that the program makes.
class PreviewSystem : public HeadlessBackend {
public:
    explicit PreviewSystem(HeadlessOptions options) : HeadlessBackend(std::move(options)) {
        SetProgramIcon(TellingIcon());
    }

    // 0 until a window has been made, which is how a test tells that a mode ended without one.
    HWND Made = 0;
    WindowParams Params;

protected:
    HWND NewNativeWindow(const OwnWindow& window) override {
        Params = window.Params;
        // Set only when the base class has returned, so code that needs the handle must read it
        // later and not copy it beforehand.
        Made = HeadlessBackend::NewNativeWindow(window);
        return Made;
    }
};

// Limits the message loop, which would otherwise wait on for a window that nobody closes.
HeadlessOptions EndingAfter(std::uint32_t ms) {
    HeadlessOptions options;
    options.EndAfterMs = ms;
    return options;
}

// Compares the screen over `area` with a white window showing the icon at `icon` (screen
// coordinates), `zoom` times its size; reports the first pixel that differs.
void ExpectPreviewPixels(const HeadlessBackend& system, const TRect& area, PixelPoint icon,
                         std::int32_t zoom = 2) {
    // Right and Bottom are exclusive, so neighbouring pixels outside the area are not looked at;
    // tests check those on their own.
    for (std::int32_t y = area.Top; y < area.Bottom; ++y)
        for (std::int32_t x = area.Left; x < area.Right; ++x) {
            const std::uint32_t expected = Expected({x, y}, icon, zoom);
            const std::uint32_t shown = system.Screen().At(x, y);
            if (shown != expected) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shown
                              << ", expected " << expected;
                // One report is enough: an icon off by a single pixel would otherwise give
                // thousands.
                return;
            }
        }
}

TEST(Preview, TheIconSitsTwiceItsSizeInTheMiddleOfThePaneAndIsClippedInASmallOne) {
    struct Case {
        PixelSize Pane;
        PixelPoint IconAt; // in the pane
    };
    // The icon is 64 pixels wide and high at twice its size, and half of what remains is its
    // offset: (152 - 64) / 2 = 44 and (112 - 64) / 2 = 24. For 40 x 30 this gives -12 and -17.
    const Case cases[] = {
        {{152, 112}, {44, 24}}, {{200, 150}, {68, 43}}, {{64, 64}, {0, 0}},
        {{40, 30}, {-12, -17}}, // smaller than the icon: negative offsets, clipped
        {{63, 20}, {0, -22}},   // the offsets are truncated toward zero: -1 / 2 is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Pane.Width) + " x " + std::to_string(c.Pane.Height));
        PreviewSystem system(EndingAfter(1000));
        const TRect pane{kPaneAt.X, kPaneAt.Y, kPaneAt.X + c.Pane.Width, kPaneAt.Y + c.Pane.Height};
        system.AddWindow({kPane, "PreviewPaneClass", "", pane, true, {}});
        EXPECT_EQ(RunProgram(system, {"/p", std::to_string(kPane)}), 0);
        ExpectPreviewPixels(system, pane, {kPaneAt.X + c.IconAt.X, kPaneAt.Y + c.IconAt.Y});
        // The first column right of the pane still shows the desktop, so nothing was drawn past
        // its edge.
        EXPECT_EQ(system.Screen().Pixels().At(pane.Right, pane.Top), kDesktop);
    }
}

TEST(Preview, TheTestWindowShowsThe152By112AreaAtTheTopLeftOfTheScreen) {
    PreviewSystem system(EndingAfter(1000));
    EXPECT_EQ(RunProgram(system, {"/q", "1234"}), 0);
    ExpectPreviewPixels(system, {0, 0, 152, 112}, {44, 24});
    // 152 and 112 are the first column and row outside the window. The extra argument "1234" has
    // no effect on the size or place.
    EXPECT_EQ(system.Screen().Pixels().At(152, 0), kDesktop);
    EXPECT_EQ(system.Screen().Pixels().At(0, 112), kDesktop);
}

TEST(Preview, TheTestWindowGoesToThePrimaryMonitorAtItsScaleWhileThePaneKeepsItsSize) {
    struct Case {
        const char* Name;
        std::vector<Monitor> Monitors;
        TRect Window;
        PixelPoint IconAt;
        std::int32_t Zoom;
    };
    // The first window moves with its monitor: 800 + 44 = 844. At 192 dpi all sizes double from
    // those at 96: 152 x 112 becomes 304 x 224, and the icon is drawn at 4 times its size, 128
    // pixels, so its offset is (304 - 128) / 2 = 88 and (224 - 128) / 2 = 48.
    const Case cases[] = {
        {"a primary right of another",
         {{{0, 0, 800, 600}, false, 96}, {{800, 0, 1824, 768}, true, 96}},
         {800, 0, 952, 112},
         {844, 24},
         2},
        {"a primary at 192 dpi below another",
         {{{0, -1024, 1280, 0}, false, 96}, {{0, 0, 2048, 1536}, true, 192}},
         {0, 0, 304, 224},
         {88, 48},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessOptions options = EndingAfter(1000);
        options.Monitors = c.Monitors;
        PreviewSystem system(options);
        EXPECT_EQ(RunProgram(system, {"/q"}), 0);
        EXPECT_EQ(system.Params.Bounds, c.Window);
        ExpectPreviewPixels(system, c.Window, c.IconAt, c.Zoom);
    }
    // The preview fills its pane, the icon at its usual size, whatever the density.
    HeadlessOptions options = EndingAfter(1000);
    // The same 192 dpi as above, yet the offsets 44 and 24 and the zoom 2 of the ordinary preview
    // are expected.
    options.Monitors = {{{0, 0, 2048, 1536}, true, 192}};
    PreviewSystem system(options);
    const TRect pane{kPaneAt.X, kPaneAt.Y, kPaneAt.X + 152, kPaneAt.Y + 112};
    system.AddWindow({kPane, "PreviewPaneClass", "", pane, true, {}});
    EXPECT_EQ(RunProgram(system, {"/p", std::to_string(kPane)}), 0);
    ExpectPreviewPixels(system, pane, {kPaneAt.X + 44, kPaneAt.Y + 24});
}

TEST(Preview, WindowsOfBothModes) {
    struct Case {
        std::vector<std::string> Args;
        DWORD Style;
        HWND Parent;
        TRect Bounds;
        bool Enabled;
    };
    // A child's bounds count from its parent's corner, so the pane from (10, 20) to (130, 110)
    // gives 0, 0, 120, 90. The preview is disabled and thus takes no mouse or keyboard input. The
    // test window has no parent, although the pane exists in its row too.
    const Case cases[] = {
        {{"/p", std::to_string(kPane)},
         WS_CHILD | WS_VISIBLE | WS_DISABLED,
         kPane,
         {0, 0, 120, 90},
         false},
        {{"/q"}, WS_POPUP, 0, {0, 0, 152, 112}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front());
        PreviewSystem system(EndingAfter(600));
        system.AddWindow({kPane, "PreviewPaneClass", "", {10, 20, 130, 110}, true, {}});
        RunProgram(system, c.Args);
        ASSERT_NE(system.Made, 0u);
        EXPECT_EQ(system.Params.ClassName, "VemtraPreviewClass");
        EXPECT_EQ(system.Params.Caption, "VemtraSaver");
        EXPECT_EQ(system.Params.Style, c.Style);
        EXPECT_EQ(system.Params.ExStyle, 0u);
        EXPECT_EQ(system.Params.Parent, c.Parent);
        EXPECT_EQ(system.Params.Bounds, c.Bounds);
        EXPECT_EQ(system.Params.Background, kWhite);
        EXPECT_EQ(system.IsWindowEnabled(system.Made), c.Enabled);
        // Both modes start timer 1 at 250 ms; the preview relies on it to notice that its pane has
        // gone.
        EXPECT_TRUE(system.Called("SetTimer(" + std::to_string(system.Made) + ", 1, 250)"));
    }
}

TEST(Preview, ClosingOrDestroyingTheWindowEndsTheLoop) {
    struct Case {
        const char* What;
        bool Destroy;
    };
    for (const Case c : {Case{"WM_CLOSE", false}, Case{"WM_DESTROY", true}}) {
        SCOPED_TRACE(c.What);
        // The end of the run is only a safety net here: the window's end comes long before.
        PreviewSystem system(EndingAfter(60000));
        // The timer belongs to no window and fires from the program's own message loop. It reads
        // Made through the reference when it fires, because no window exists yet while this line
        // runs.
        system.SetTimer(0, 0, 1000, [&system, c](HWND, UINT, UINT_PTR, DWORD) {
            if (c.Destroy)
                system.DestroyWindow(system.Made);
            else
                system.SendMsg(system.Made, WM_CLOSE, 0, 0);
        });
        RunProgram(system, {"/q"});
        // The window ends at about 1 s, far from the limit at 60 s, so staying under 2 s shows
        // that the loop stopped because of it.
        EXPECT_LT(system.ElapsedUs(), 2'000'000u);
        EXPECT_FALSE(system.Called("EndOfRun()"));
        EXPECT_TRUE(system.Called("KillTimer(" + std::to_string(system.Made) + ", 1)"));
        EXPECT_TRUE(system.Called("PostQuitMessage(0)"));
        // Closing leaves the window in place; the program ends with it.
        EXPECT_EQ(system.IsWindow(system.Made), !c.Destroy);
    }
}

TEST(Preview, ThePreviewEndsWithinATimerPeriodOnceItsPaneIsGoneWhoeverEndedIt) {
    struct Case {
        const char* What;
        bool PaneDestroysThePreview;
    };
    for (const Case c : {Case{"the pane's program ends, leaving the preview", false},
                         Case{"the pane destroys the preview as it goes", true}}) {
        SCOPED_TRACE(c.What);
        // The end of the run is only a safety net: the pane goes at 1000 ms.
        PreviewSystem system(EndingAfter(60000));
        system.AddWindow({kPane, "PreviewPaneClass", "", {0, 0, 152, 112}, true, {}});
        system.SetTimer(0, 0, 1000, [&system, c](HWND, UINT, UINT_PTR, DWORD) {
            // The preview has to go first here, while its pane still exists, as when a parent
            // takes its children with it. In the other case it is left behind and must find out by
            // itself.
            if (c.PaneDestroysThePreview) system.DestroyWindow(system.Made);
            system.RemoveWindow(kPane);
        });
        EXPECT_EQ(RunProgram(system, {"/p", std::to_string(kPane)}), 0);
        EXPECT_GE(system.ElapsedUs(), 1'000'000u);
        // With a timer period of 250 ms the bound is 1,265,625 us: the pane's end at 1 s, one full
        // period, and 15,625 us (1/64 s) of leeway.
        EXPECT_LE(system.ElapsedUs(), 1'000'000u + kPreviewTimerMs * 1000u + 15'625u);
        EXPECT_FALSE(system.Called("EndOfRun()"));
        EXPECT_FALSE(system.IsWindow(system.Made));
        EXPECT_TRUE(system.Called("KillTimer(" + std::to_string(system.Made) + ", 1)"));
    }
    // While the pane is there the preview stays, and so does the test window, which has none.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/p", std::to_string(kPane)}, {"/q"}}) {
        SCOPED_TRACE(args.front());
        // 5000 ms hold 20 timer periods of 250 ms, so a preview that wrongly took its pane for
        // gone would have ended well before the limit.
        PreviewSystem system(EndingAfter(5000));
        system.AddWindow({kPane, "PreviewPaneClass", "", {0, 0, 152, 112}, true, {}});
        EXPECT_EQ(RunProgram(system, args), 0);
        EXPECT_TRUE(system.Called("EndOfRun()"));
        EXPECT_TRUE(system.IsWindow(system.Made));
    }
}

TEST(Preview, AltF4ClosesTheTestWindow) {
    PreviewSystem system(EndingAfter(60000));
    for (const auto& [what, key] : {std::pair{InputEvent::Kind::KeyDown, VK_MENU},
                                    {InputEvent::Kind::KeyDown, VK_F4},
                                    {InputEvent::Kind::KeyUp, VK_F4},
                                    {InputEvent::Kind::KeyUp, VK_MENU}}) {
        InputEvent event;
        // All four events share one time, so their order in the list is what puts Alt down before
        // F4.
        event.AtMs = 1000;
        event.What = what;
        event.Key = key;
        system.Script(event);
    }
    EXPECT_EQ(RunProgram(system, {"/q"}), 0);
    EXPECT_LT(system.ElapsedUs(), 2'000'000u);
    EXPECT_FALSE(system.Called("EndOfRun()"));
    EXPECT_TRUE(system.Called("KillTimer(" + std::to_string(system.Made) + ", 1)"));
}

TEST(Preview, APaneLargerThanAnyScreenGetsAStoreThatAScreenCanShow) {
    const TRect panes[] = {
        {0, 0, 100000, 100000},                       // 40 GB of pixels
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, // wider than a 32-bit width can say
    };
    // INT32_MAX - INT32_MIN is 4,294,967,295, which overflows a signed 32-bit subtraction, so the
    // size has to be limited without computing it that way.
    for (const TRect& pane : panes) {
        SCOPED_TRACE(std::to_string(pane.Left) + ", " + std::to_string(pane.Right));
        PreviewSystem system(EndingAfter(600));
        system.AddWindow({kPane, "PreviewPaneClass", "", pane, true, {}});
        EXPECT_EQ(RunProgram(system, {"/p", std::to_string(kPane)}), 0);
        ASSERT_NE(system.Made, 0u);
        const PixelView store = system.BackingStore(system.Made);
        // The width is held to the longest side allowed, and the height then to what the limit on
        // the total number of pixels leaves for that width.
        EXPECT_EQ(store.Width, kMaxStoreSide);
        EXPECT_EQ(store.Height, kMaxStorePixels / kMaxStoreSide);
        // The client area shrinks with the store, so that what is painted by client size stays
        // within the pixels there are.
        EXPECT_EQ(system.GetClientRect(system.Made), (TRect{0, 0, store.Width, store.Height}));
    }
}

TEST(Preview, APaneThatDoesNotExistEndsTheModeAtOnce) {
    PreviewSystem system{HeadlessOptions{}}; // no end of run: a loop would stall
    EXPECT_EQ(RunProgram(system, {"/p", "999"}), 0);
    EXPECT_EQ(system.Made, 0u);
    // No time has passed, so the message loop was not waited in even once.
    EXPECT_EQ(system.ElapsedUs(), 0u);
}

TEST(Preview, ALargerIconWithAlphaIsScaledDownByAveragingThePixelsUnderEachPoint) {
    // 128 x 128: every even row opaque, naming its place as 0xFF00XXYY at half the coordinates,
    // every odd row clear. Each of the 64 x 64 points averages two of each, half covered.
    IconImage large{128, 128, {}, {}};
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 128; ++x) {
            // x / 2 and y / 2 give both source pixels under a point the same name, so averaging
            // across a row leaves the colour unchanged and only the clear row halves the cover.
            large.Pixels.push_back(y % 2 == 0 ? 0xFF000000 | (x / 2) << 8 | y / 2 : 0);
            large.Mask.push_back(y % 2 == 0 ? 0 : 1);
        }
    PreviewSystem system(EndingAfter(600));
    system.SetProgramIcon(large);
    RunProgram(system, {"/q"});
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            // Half the colour over half the white.
            const std::uint32_t expected = 0x800000 | static_cast<std::uint32_t>(x / 2 + 128) << 8 |
                                           static_cast<std::uint32_t>(y / 2 + 128);
            ASSERT_EQ(system.Screen().At(44 + x, 24 + y), expected) << x << ", " << y;
        }
    // Columns 43 and 108 lie just outside the 64 columns from 44 on, so the scaled icon must not
    // spread past its size.
    EXPECT_EQ(system.Screen().At(43, 24), kWhite);
    EXPECT_EQ(system.Screen().At(44 + 64, 24 + 63), kWhite);
}

TEST(Preview, WithoutAnIconOfTheSystemTheCompiledInIconIsDrawn) {
    PreviewSystem system(EndingAfter(600));
    // An empty icon replaces the one that the constructor of PreviewSystem set, which leaves the
    // program to fall back on its own.
    system.SetProgramIcon({});
    RunProgram(system, {"/q"});
    const auto& screen = system.Screen().Pixels();
    EXPECT_EQ(screen.At(44, 24), kWhite);           // a transparent corner of the label
    EXPECT_NE(screen.At(44 + 32, 24 + 32), kWhite); // the label's middle
    EXPECT_EQ(screen.At(43, 56), kWhite);           // beside the icon
}

} // namespace
} // namespace tav
