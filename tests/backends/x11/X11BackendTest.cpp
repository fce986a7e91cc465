#include "tavistel/backends/x11/SystemClock.h"
#include "tests/backends/x11/X11Fixture.h"

#include <algorithm>
#include <csignal>

namespace tav {
namespace {

constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kGreen = 0x0000FF00;
constexpr std::uint32_t kBlue = 0x000000FF;

// Goes row by row through Row and writes Width pixels in each, so it does not assume that one row
// starts where the last one ends.
void Fill(const PixelView& store, std::uint32_t colour) {
    for (int y = 0; y < store.Height; ++y) std::fill_n(store.Row(y), store.Width, colour);
}

// The pixels reach the screen the same way with or without shared memory.
class X11Screen : public X11Test, public ::testing::WithParamInterface<bool> {
protected:
    // Called from the fixture's SetUp, not from a constructor, so this override is in force and
    // the parameter decides the path before the backend is made.
    X11Options Options() override {
        X11Options options;
        options.UseSharedMemory = GetParam();
        return options;
    }
};

TEST_P(X11Screen, PresentShowsTheBackingStoreAndCopyToScreenDrawsIntoOurWindowsOnly) {
    // Makes sure that the shared run really takes the shared path; a silent fall-back to plain
    // transfers would otherwise pass the pixel checks below.
    if (GetParam()) {
        EXPECT_TRUE(System().UsesSharedMemory()) << "Xvfb offers MIT-SHM";
    }
    // 100 by 50 pixels at (10, 20), so store pixel (x, y) is screen pixel (10 + x, 20 + y).
    const HWND window = Show(WS_POPUP, {10, 20, 110, 70});
    const PixelView store = System().BackingStore(window);
    Fill(store, kRed);
    // The last pixel of the store, on screen at (10 + 99, 20 + 49) = (109, 69): a wrong width,
    // height or row stride would put the green elsewhere.
    store.Row(49)[99] = kGreen;
    System().Present(window, {0, 0, 100, 50});
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(10, 20), kRed);
    EXPECT_EQ(Peer().ScreenPixel(109, 69), kGreen);

    // Only the rectangle asked for.
    Fill(store, kBlue);
    // The whole store is blue now, but only its first 10 by 10 pixels are sent. Screen pixel (19,
    // 29) is the last inside them; (20, 30) lies just past the corner and keeps the red of the
    // first presentation.
    System().Present(window, {0, 0, 10, 10});
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(19, 29), kBlue);
    EXPECT_EQ(Peer().ScreenPixel(20, 30), kRed);

    // Straight into our window, past its backing store; not past its edge, and not through a
    // window of another program that lies above it.
    const HWND theirs = Peer().CreateWindow("Cover", "Cover", {60, 40, 80, 60});
    Peer().FillWindow(theirs, kGreen);
    // An image 4 pixels wide and 3 high, small enough to lie across a corner in each of the three
    // copies.
    const std::vector<std::uint32_t> white(4 * 3, 0x00FFFFFF);
    // Covers x 108 to 111 and y 68 to 70, while our window ends at (109, 69): two columns and two
    // rows of it land, and (110, 70) stays root.
    System().CopyToScreen({white.data(), 4, 3, 4}, 108, 68);
    // Covers x 58 to 61 and y 38 to 40, across the top left corner of the covering window at (60,
    // 40): (59, 39) turns white and (60, 40) stays green.
    System().CopyToScreen({white.data(), 4, 3, 4}, 58, 38);
    // Starts off the screen and reaches (1, 1), where only the root lies. A negative origin must
    // be accepted, and nothing may be drawn.
    System().CopyToScreen({white.data(), 4, 3, 4}, -2, -1);
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(108, 68), 0x00FFFFFFu);
    EXPECT_EQ(Peer().ScreenPixel(109, 69), 0x00FFFFFFu);
    EXPECT_EQ(Peer().ScreenPixel(110, 70), 0u); // Xvfb's black root
    EXPECT_EQ(Peer().ScreenPixel(59, 39), 0x00FFFFFFu);
    EXPECT_EQ(Peer().ScreenPixel(60, 40), kGreen);
    EXPECT_EQ(Peer().ScreenPixel(1, 1), 0u);
    // Store pixel (98, 48) is screen pixel (108, 68), which has just turned white. Still blue
    // here, it shows that CopyToScreen leaves the store alone, which is why the next Present
    // brings the blue back.
    EXPECT_EQ(store.Row(48)[98], kBlue);
    // The store comes back with the next presentation.
    System().Present(window, {0, 0, 100, 50});
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(108, 68), kBlue);
}

// Names the two runs in the test report by the path they take, in place of gtest's running index.
std::string PathName(const ::testing::TestParamInfo<bool>& path) {
    return path.param ? "Shared" : "Plain";
}

INSTANTIATE_TEST_SUITE_P(SharedMemory, X11Screen, ::testing::Values(true, false), PathName);

using X11System = X11Test;

TEST_F(X11System, AnInstanceClaimIsOneConnectionsUntilItCloses) {
    EXPECT_TRUE(System().ClaimSingleInstance("TAVISTEL_TEST_CLAIM"));
    EXPECT_TRUE(System().ClaimSingleInstance("TAVISTEL_TEST_CLAIM")); // still ours
    {
        X11Backend other(Options());
        EXPECT_FALSE(other.ClaimSingleInstance("TAVISTEL_TEST_CLAIM"));
        EXPECT_TRUE(other.ClaimSingleInstance("TAVISTEL_TEST_OTHER"));
    }
    // The server gives a claim up with its connection, as when the process dies.
    X11Backend next(Options());
    EXPECT_TRUE(next.ClaimSingleInstance("TAVISTEL_TEST_OTHER"));
    Restart();
    EXPECT_TRUE(next.ClaimSingleInstance("TAVISTEL_TEST_CLAIM"));
}

// The server does not keep what a covered window showed; it reports the area as exposed once the
// cover is gone, and the backend has to turn that into WM_PAINT.
TEST_F(X11System, AnExposedAreaIsPaintedAgain) {
    const HWND window = Show(WS_POPUP, {100, 100, 300, 200});
    // Another program's window covers part of ours, then goes.
    const HWND theirs = Peer().CreateWindow("Cover", "Cover", {150, 120, 200, 150});
    Peer().DestroyWindow(theirs);
    Received.clear();
    ASSERT_TRUE(System().WaitMsg(kPatienceMs));
    TMsg msg;
    // PeekMsg is called directly, not through TakeAll, so that the paint message is still there to
    // look at and BeginPaint still has its dirty area.
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, window);
    const PaintInfo paint = System().BeginPaint(window);
    // The cover lay at (150, 120) to (200, 150) on the screen. Less our origin of (100, 100) that
    // is (50, 20) to (100, 50) in client coordinates: the uncovered part only, not the whole
    // window.
    EXPECT_EQ(paint.Dirty, (TRect{50, 20, 100, 50}));
    System().EndPaint(window, paint);
}

TEST_F(X11System, AChildInAnotherProgramsWindowShowsThereAndGoesWithIt) {
    const HWND pane = Peer().CreateWindow("Pane", "Pane", {200, 100, 352, 212});
    // The child's bounds are relative to the pane, whose size of 152 by 112 it fills. Its corners
    // are therefore at (200, 100) and (200 + 151, 100 + 111) = (351, 211) on the screen.
    const HWND child = Show(WS_CHILD | WS_DISABLED, {0, 0, 152, 112}, pane);
    ASSERT_NE(child, 0u);
    Fill(System().BackingStore(child), kGreen);
    System().Present(child, {0, 0, 152, 112});
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(200, 100), kGreen);
    EXPECT_EQ(Peer().ScreenPixel(351, 211), kGreen);

    // Drops the messages of creation and painting, so that the front of the list is the first
    // thing the loss of the pane brings.
    Received.clear();
    // X destroys the windows inside a destroyed window with it, so our child goes without a call
    // of ours.
    Peer().DestroyWindow(pane);
    // Nothing is queued for it: wait in short steps until the server has reported it gone.
    for (int step = 0; step < 50 && System().IsWindow(child); ++step) System().WaitMsg(100);
    EXPECT_FALSE(System().IsWindow(child));
    ASSERT_FALSE(Received.empty());
    // The loop above dispatches nothing, so the backend itself must have called the procedure with
    // WM_DESTROY on learning that the window was gone.
    EXPECT_EQ(Received.front().message, WM_DESTROY);
}

// Adopts another program's window; its procedure records what reaches it.
HWND Adopt(X11Backend& system, HWND theirs, std::vector<TMsg>& received) {
    WindowParams params;
    params.ClassName = "X11TestClass";
    params.Caption = "Adopted";
    params.Style = WS_POPUP | WS_VISIBLE;
    params.Adopt = theirs;
    // Holds references to both the list and the backend, so both have to outlive the adopted
    // window.
    params.Proc = [&received, &system](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        received.push_back(TMsg{window, message, wParam, lParam, 0, {}});
        return system.DefaultWindowProc(window, message, wParam, lParam);
    };
    return system.CreateWnd(params);
}

TEST_F(X11System, TheRootWindowIsTheDesktopWindowAndAdoptedItKeepsTheWindowsAboveIt) {
    const HWND desktop = System().GetDesktopWindow();
    ASSERT_NE(desktop, 0u);
    // The other tests find the root as the server keeps it.
    struct RootRepainted {
        // Cleaning up in a destructor also covers a failed ASSERT, which returns from the test
        // body at once. Later tests on the same server read root pixels and expect them black.
        X11Peer& Peer;
        HWND Root;
        ~RootRepainted() { Peer.ClearWindow(Root); }
    } repainted{Peer(), desktop};
    // Covers (20, 20) to (60, 60), so that the copy to the screen below has a window to spare.
    const HWND theirs = Peer().CreateWindow("Above", "Above", {20, 20, 60, 60});
    Peer().FillWindow(theirs, kRed);
    // Adopting makes no new window: the handle that comes back is the one passed in.
    ASSERT_EQ(Adopt(System(), desktop, Received), desktop);
    TakeAll();
    const PixelView store = System().BackingStore(desktop);
    ASSERT_EQ((PixelSize{store.Width, store.Height}), System().ScreenSize());
    Fill(store, kGreen);
    System().Present(desktop, {0, 0, store.Width, store.Height});
    // 100 by 100 pixels copied to the screen's origin. They reach (10, 10) but not (500, 500),
    // which keeps the presented green, and at (30, 30) the other program's window lies above and
    // keeps its red.
    const std::vector<std::uint32_t> blue(100 * 100, kBlue);
    System().CopyToScreen({blue.data(), 100, 100, 100}, 0, 0);
    System().Sync();
    EXPECT_EQ(Peer().ScreenPixel(500, 500), kGreen);
    EXPECT_EQ(Peer().ScreenPixel(10, 10), kBlue);
    EXPECT_EQ(Peer().ScreenPixel(30, 30), kRed);

    // Letting it go leaves the root where it is.
    EXPECT_TRUE(System().DestroyWindow(desktop));
    EXPECT_TRUE(System().IsWindow(desktop));
    EXPECT_EQ(Received.back().message, WM_DESTROY);
}

TEST_F(X11System, AnAdoptedWindowKeepsItsOwnersNameAndInput) {
    const HWND theirs = Peer().CreateWindow("SaverClass", "Their name", {100, 100, 300, 200});
    ASSERT_EQ(Adopt(System(), theirs, Received), theirs);
    EXPECT_TRUE(System().SetWindowCaption(theirs, "Our caption"));
    X11Backend other{X11Options{}};
    EXPECT_EQ(other.GetWindowCaption(theirs), "Their name");

    // The keyboard is anybody's to take, and what is typed or clicked there is not ours.
    EXPECT_TRUE(Peer().TryKeyboardGrab(theirs));
    Peer().SendKey(theirs, "a", true);
    Peer().SendButton(theirs, 1, true, {10, 10});
    Peer().SendMotion(theirs, {12, 10});
    Received.clear();
    // The peer waits for the server after each event: one round trip of ours brings any that
    // the server passed on to us.
    System().Sync();
    TakeAll();
    for (const TMsg& msg : Received) {
        EXPECT_FALSE(msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) << msg.message;
        EXPECT_FALSE(msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) << msg.message;
    }
}

TEST_F(X11System, TheForegroundWithoutAWindowManagerIsTheFocus) {
    const HWND first = Show(WS_POPUP, {0, 0, 50, 50});
    const HWND second = Show(WS_POPUP, {60, 0, 110, 50});
    // Showing the second window has just moved the focus to it, so this call has something to
    // change.
    EXPECT_TRUE(System().SetForegroundWindow(first));
    EXPECT_EQ(System().GetForegroundWindow(), first);
    EXPECT_TRUE(System().SetForegroundWindow(second));
    EXPECT_EQ(System().GetForegroundWindow(), second);
    const HWND theirs = Peer().CreateWindow("Theirs", "Theirs", {0, 100, 50, 150});
    EXPECT_TRUE(System().SetForegroundWindow(theirs));
    EXPECT_EQ(System().GetForegroundWindow(), theirs);
    // An id with no window behind it: the call has to report failure.
    EXPECT_FALSE(System().SetForegroundWindow(theirs + 0x7777));
}

TEST_F(X11System, WithoutAWindowManagerAShownWindowTakesTheFocus) {
    const HWND dialog = Show(WS_POPUP | WS_CAPTION, {0, 0, 50, 50});
    System().Sync();
    EXPECT_EQ(System().GetForegroundWindow(), dialog);
    // Neither a child in another program's window nor a disabled window takes it.
    const HWND pane = Peer().CreateWindow("Pane", "Pane", {100, 0, 200, 100});
    // Both windows are shown after the dialog, so either would hold the focus now if it were taken
    // without regard to kind.
    Show(WS_CHILD, {0, 0, 50, 50}, pane);
    Show(WS_POPUP | WS_DISABLED, {0, 100, 50, 150});
    System().Sync();
    EXPECT_EQ(System().GetForegroundWindow(), dialog);
}

// Without a window manager our top-most windows rise again over a window that another program
// maps later; a window of ours that is not top-most, and a child in another program's window
// (a preview pane, a screensaver daemon's window), keep their place.
TEST_F(X11System, WithoutAWindowManagerTopMostWindowsStayAboveWindowsMappedLater) {
    // Windows of one colour, which they paint again wherever they are exposed.
    auto show = [this](DWORD style, const TRect& bounds, std::uint32_t colour, HWND parent,
                       DWORD exStyle) {
        WindowParams params;
        params.Style = style | WS_VISIBLE;
        params.ExStyle = exStyle;
        params.Bounds = bounds;
        params.Parent = parent;
        params.Background = colour;
        // Does not record; it leaves WM_PAINT to the default procedure, so that a window exposed
        // again gets its colour back once TakeAll runs.
        params.Proc = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            return System().DefaultWindowProc(window, message, wParam, lParam);
        };
        const HWND window = System().CreateWnd(params);
        TakeAll();
        return window;
    };
    // The pane and the red window do not overlap. Blue and red share (150, 150) to (200, 200),
    // which the check at (175, 175) looks into.
    const HWND pane = Peer().CreateWindow("Pane", "Pane", {300, 0, 400, 100});
    show(WS_POPUP, {0, 0, 200, 200}, kRed, 0, WS_EX_TOPMOST);
    show(WS_CHILD, {0, 0, 100, 100}, kGreen, pane, WS_EX_TOPMOST);
    show(WS_POPUP, {150, 150, 250, 350}, kBlue, 0, 0); // shown later, still below the red one
    System().Sync();
    ASSERT_EQ(Peer().ScreenPixel(100, 100), kRed);
    EXPECT_EQ(Peer().ScreenPixel(175, 175), kRed);
    EXPECT_EQ(Peer().ScreenPixel(320, 60), kGreen);

    Peer().CreateWindow("Later", "Later", {50, 50, 350, 300}); // white, over all three
    // The backend can raise the red window only after it hears of the new one, so this allows up
    // to 50 rounds of 100 ms. (199, 199) is the last red pixel, under both blue and the new
    // window. TakeAll lets red paint what was exposed, and Sync sends that before the next look.
    for (int step = 0; step < 50 && Peer().ScreenPixel(199, 199) != kRed; ++step) {
        System().WaitMsg(100);
        TakeAll();
        System().Sync();
    }
    EXPECT_EQ(Peer().ScreenPixel(100, 100), kRed);
    EXPECT_EQ(Peer().ScreenPixel(199, 199), kRed);
    // (320, 60) is in the child inside the pane, which keeps its place despite WS_EX_TOPMOST.
    // (160, 270) is in the blue window below the end of the red one. Both stay under the white
    // window.
    EXPECT_EQ(Peer().ScreenPixel(320, 60), 0xFFFFFFu);
    EXPECT_EQ(Peer().ScreenPixel(160, 270), 0xFFFFFFu);
}

TEST_F(X11System, TheForegroundUnderAWindowManagerIsItsActiveWindow) {
    const HWND theirs = Peer().CreateWindow("Theirs", "Theirs", {0, 100, 50, 150});
    // Must come before Restart, since the backend already running was started without a window
    // manager.
    Peer().PretendWindowManager(theirs);
    Restart(); // a window manager is looked for at start-up
    EXPECT_EQ(System().GetForegroundWindow(), theirs);

    const HWND ours = Show(WS_POPUP, {0, 0, 50, 50});
    // Under a window manager the backend only asks for activation, and true means that the request
    // went out. The peer acts on none, so the test looks for the request itself and not for a
    // change of foreground.
    EXPECT_TRUE(System().SetForegroundWindow(ours));
    EXPECT_EQ(Peer().WaitActivationRequest(kPatienceMs), ours);
}

TEST_F(X11System, FindsProgramsInsideTheFramesOfAWindowManager) {
    // The last argument puts the window inside a frame, as window managers do. It is then no
    // direct child of the root, and a search of the root's children alone would find just the
    // frame.
    const HWND framed =
        Peer().CreateWindow("FramedClass", "Framed Caption", {50, 50, 150, 150}, true);
    // Class and caption are compared without regard to case, as FindWindow does on Windows.
    EXPECT_EQ(System().FindTopLevelWindow("framedclass", "FRAMED CAPTION"), framed);
    EXPECT_EQ(System().FindTopLevelWindow("", "Framed Caption"), framed);
    // A matching caption is not enough when the class given is a different one.
    EXPECT_EQ(System().FindTopLevelWindow("OtherClass", "Framed Caption"), 0u);
    EXPECT_EQ(System().GetWindowCaption(framed), "Framed Caption");
}

TEST_F(X11System, OurWindowsAreFoundByOtherProgramsUnderTheirCaption) {
    const HWND ours = Show(WS_POPUP, {0, 0, 50, 50});
    ASSERT_TRUE(System().SetWindowCaption(ours, "FindWindow: Tavistel Screensaver"));
    // A backend of its own, which knows of our window only what the server can tell it. Class and
    // caption must therefore have been published there, not just kept in the first backend.
    X11Backend other{X11Options{}};
    EXPECT_EQ(other.FindTopLevelWindow("", "FindWindow: Tavistel Screensaver"), ours);
    EXPECT_EQ(other.FindTopLevelWindow("X11TestClass", "FindWindow: Tavistel Screensaver"), ours);
    EXPECT_EQ(other.GetWindowCaption(ours), "FindWindow: Tavistel Screensaver");
}

TEST_F(X11System, MessagesPostedBetweenProgramsArrive) {
    const HWND ours = Show(WS_POPUP, {0, 0, 50, 50});
    X11Backend other{X11Options{}};
    // The message number and both parameters have to survive the way through the server, hence
    // three different values.
    EXPECT_TRUE(other.PostMsg(ours, WM_USER + 7, 3, 4));
    ASSERT_TRUE(System().WaitMsg(kPatienceMs));
    TMsg msg;
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.hwnd, ours);
    EXPECT_EQ(msg.message, WM_USER + 7);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 4);

    // The other direction: our backend posts, and the peer reads the message with its own code, so
    // both sides must agree on its form.
    const HWND theirs = Peer().CreateWindow("Theirs", "Theirs", {0, 100, 50, 150});
    EXPECT_TRUE(System().PostMsg(theirs, WM_CLOSE, 0, 0));
    const auto posted = Peer().WaitPostedMessage(kPatienceMs);
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->hwnd, theirs);
    EXPECT_EQ(posted->message, WM_CLOSE);
    // No program answers a message sent to it from outside.
    EXPECT_EQ(System().SendMsg(theirs, WM_USER, 1, 2), 0);
}

TEST_F(X11System, ASignalToEndTheProgramBecomesTheQuitMessage) {
    Show(WS_POPUP, {0, 0, 50, 50});
    EXPECT_EQ(System().EndingSignal(), 0);
    for (int signal : {SIGTERM, SIGINT}) {
        std::raise(signal);
        ASSERT_TRUE(System().WaitMsg(kPatienceMs));
        TMsg msg;
        ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, 0u);
        // The program ends by it once the backend has gone.
        EXPECT_EQ(System().EndingSignal(), signal);
    }
}

// Each request reports absence by its empty value: no path, handle 0, no function, no key, no
// pixels. Callers can thus ask on any platform and test the answer.
TEST_F(X11System, WhatXDoesNotHaveIsNotThere) {
    EXPECT_EQ(System().SystemDirectory(), "");
    EXPECT_EQ(System().LoadSystemLibrary("/usr/lib/PASSWORD.CPL"), 0u);
    EXPECT_FALSE(System().FindEntryPoint(0, "VerifyScreenSavePwd"));
    EXPECT_FALSE(System().OpenUserKey("Control Panel\\desktop", RegistryAccess::AllAccess));
    EXPECT_FALSE(System().OpenUserKey("Control Panel\\desktop", RegistryAccess::Read));
    EXPECT_TRUE(System().ProgramIcon().Pixels.empty());
}

TEST_F(X11System, TheCursorCountsItsShowsAndHides) {
    Show(WS_POPUP, {0, 0, 50, 50});
    // Follows the Win32 rule: the call returns the new count, which starts at 0, and the cursor is
    // visible while the count is not negative. Two hides therefore need two shows.
    EXPECT_EQ(System().ShowCursor(false), -1);
    EXPECT_EQ(System().ShowCursor(false), -2);
    EXPECT_EQ(System().ShowCursor(true), -1);
    EXPECT_EQ(System().ShowCursor(true), 0);
}

TEST(X11Clock, TheTickCounterMovesInWholeSixtyFourthsOfASecondAndWraps) {
    struct Case {
        std::uint64_t Us;
        DWORD Tick;
    };
    // The time is rounded down to a multiple of 15625 microseconds, then to whole milliseconds,
    // then cut to 32 bits. For example, 46875 is three steps or 46.875 ms and gives 46, while
    // 1015624 is one short of step 65 and stays at 1000. 4294967296875 gives 4294967296 ms,
    // exactly 2^32, and so wraps to 0.
    const Case cases[] = {
        {0, 0},
        {15624, 0},
        {15625, 15},
        {31250, 31},
        {46875, 46},
        {62500, 62},
        {1000000, 1000},
        {1015624, 1000},
        // Around 2^32 ms.
        {4294967281250ULL, 4294967281u},
        {4294967296875ULL, 0},
        {4294967312500ULL, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(TickAt(c.Us), c.Tick) << c.Us;
    // The actual time cannot be foretold, so only its range is checked: below the 86400000 ms of a
    // day.
    EXPECT_LT(LocalTimeOfDayMs(), 24u * 60 * 60 * 1000);
}

} // namespace
} // namespace tav
