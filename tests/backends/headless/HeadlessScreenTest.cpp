/*
 * Checks what the headless backend's screen shows as windows are stacked, presented, moved, hidden
 * and destroyed, and as pixels are copied straight onto it. Windows draw into a backing store,
 * Present carries a rectangle of it to the screen, and the tests then read single screen pixels.
 * One test spreads the screen over two monitors with negative coordinates. The last runs the same
 * steps on two backends, one keeping a picture of the screen and one composing it when read, and
 * requires equal results after each step.
 */
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/seam/Messages.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tav {
namespace {

// The desktop's colour when the options leave it unset; a pixel of this colour has no window over
// it.
constexpr std::uint32_t kDesktop = 0x00008080;

// A shown window whose backing store is one colour, presented whole.
HWND PaintedWindow(HeadlessBackend& backend, TRect bounds, std::uint32_t colour,
                   DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = 0) {
    WindowParams params;
    params.Style = style;
    params.Bounds = bounds;
    params.Parent = parent;
    params.Background = colour;
    // The procedure keeps a reference to the backend, so the backend must stay where it is while
    // the window can still receive messages.
    params.Proc = [&backend](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return backend.DefaultWindowProc(w, m, wp, lp);
    };
    const HWND window = backend.CreateWnd(params);
    backend.UpdateWindow(window); // erased to its background and shown
    return window;
}

// Counts from the top-left of the stored picture. That equals screen coordinates only while the
// screen starts at (0, 0), as SmallScreen does; the test with two monitors uses Screen().At for
// the others.
std::uint32_t At(const HeadlessBackend& backend, std::int32_t x, std::int32_t y) {
    return backend.Screen().Pixels().At(x, y);
}

HeadlessOptions SmallScreen() {
    HeadlessOptions options;
    options.Screen = {200, 100};
    return options;
}

// The windows overlap in columns 50 to 99, so (60, 10) tells which one is in front, while (10, 10)
// and (160, 10) lie under one window and none.
TEST(HeadlessScreen, WindowsShowInTheirStackingOrder) {
    HeadlessBackend backend(SmallScreen());
    const HWND back = PaintedWindow(backend, {0, 0, 100, 100}, 0x00FF0000);
    const HWND front = PaintedWindow(backend, {50, 0, 150, 100}, 0x0000FF00);
    EXPECT_EQ(At(backend, 10, 10), 0x00FF0000u);
    EXPECT_EQ(At(backend, 60, 10), 0x0000FF00u);
    EXPECT_EQ(At(backend, 160, 10), kDesktop);

    // The back window draws all of its store, but only its uncovered part reaches the screen.
    backend.Present(back, {0, 0, 100, 100});
    EXPECT_EQ(At(backend, 60, 10), 0x0000FF00u);
    // Top-most windows stay in front of a window that is activated later.
    backend.SetTopMost(front, true);
    backend.SetForegroundWindow(back);
    backend.Present(back, {0, 0, 100, 100});
    EXPECT_EQ(At(backend, 60, 10), 0x0000FF00u);
    // With the top-most mark gone, activation decides again, so the back window now comes forward
    // over the shared columns.
    backend.SetTopMost(front, false);
    backend.SetForegroundWindow(back);
    backend.Present(back, {0, 0, 100, 100});
    EXPECT_EQ(At(backend, 60, 10), 0x00FF0000u);
}

// The rectangle is in the window's client coordinates. With the window at (20, 10), {5, 5, 15, 10}
// lands on {25, 15, 35, 20} of the screen; right and bottom are exclusive, so (34, 19) is the last
// pixel inside.
TEST(HeadlessScreen, OnePresentIsOneUpdateOfJustThatRectangle) {
    HeadlessBackend backend(SmallScreen());
    const HWND window = PaintedWindow(backend, {20, 10, 120, 60}, 0x00000000);
    // Writing to the store changes nothing on the screen until Present, so the white outside the
    // presented rectangle must stay unseen.
    PixelView store = backend.BackingStore(window);
    for (std::int32_t y = 0; y < store.Height; ++y)
        for (std::int32_t x = 0; x < store.Width; ++x) store.Row(y)[x] = 0x00FFFFFF;
    const std::uint64_t before = backend.Screen().Updates();
    backend.Present(window, {5, 5, 15, 10});
    EXPECT_EQ(backend.Screen().Updates(), before + 1);
    EXPECT_EQ(At(backend, 25, 15), 0x00FFFFFFu);
    EXPECT_EQ(At(backend, 34, 19), 0x00FFFFFFu);
    EXPECT_EQ(At(backend, 35, 15), 0x00000000u); // just outside the rectangle
    EXPECT_EQ(At(backend, 24, 15), 0x00000000u);
}

// A copy belongs to no window, so it stays only until what lies under it is drawn again.
TEST(HeadlessScreen, CopiesOntoTheScreenCoverWindowsUntilTheyRepaint) {
    HeadlessBackend backend(SmallScreen());
    const HWND window = PaintedWindow(backend, {0, 0, 200, 100}, 0x00FFFFFF);
    const std::uint32_t banner[] = {1, 2, 3, 4, 5, 6};
    // Partly off the screen's left edge: what falls outside is simply not shown.
    backend.CopyToScreen(ConstPixelView(banner, 3, 2, 3), -1, 98);
    // The copy is 3 wide and starts at column -1, so its first column is lost: (0, 98) gets the
    // second value of the first row, and (1, 99) the third of the second row, 6.
    EXPECT_EQ(At(backend, 0, 98), 2u);
    EXPECT_EQ(At(backend, 1, 99), 6u);
    EXPECT_EQ(At(backend, 2, 98), 0x00FFFFFFu);

    // Invalidating with erase and then updating makes the window draw its background again, which
    // takes the copy away.
    backend.InvalidateRect(window, std::nullopt, true);
    backend.UpdateWindow(window);
    EXPECT_EQ(At(backend, 0, 98), 0x00FFFFFFu);
}

// Hiding, moving and destroying must each uncover what was behind. At (60, 10) that is the red
// window, at (120, 10) and (160, 10) the desktop.
TEST(HeadlessScreen, WhatAWindowLeavesShowsWhatLiesBehindIt) {
    HeadlessBackend backend(SmallScreen());
    PaintedWindow(backend, {0, 0, 100, 100}, 0x00FF0000);
    const HWND front = PaintedWindow(backend, {50, 0, 150, 100}, 0x0000FF00);
    backend.ShowWindow(front, SW_HIDE);
    EXPECT_EQ(At(backend, 60, 10), 0x00FF0000u);
    EXPECT_EQ(At(backend, 120, 10), kDesktop);

    backend.ShowWindow(front, SW_SHOW);
    backend.UpdateWindow(front);
    // The new bounds no longer touch the red window, so (60, 10) must turn red again while (160,
    // 10) takes on the green.
    backend.SetWindowBounds(front, {150, 0, 200, 100});
    backend.UpdateWindow(front);
    EXPECT_EQ(At(backend, 60, 10), 0x00FF0000u);
    EXPECT_EQ(At(backend, 160, 10), 0x0000FF00u);

    backend.DestroyWindow(front);
    EXPECT_EQ(At(backend, 160, 10), kDesktop);
}

TEST(HeadlessScreen, AChildShowsInsideItsParentEvenAnotherPrograms) {
    HeadlessBackend backend(SmallScreen());
    // The pane stands for a window of another program and is given in screen coordinates. The
    // child's bounds count from the pane's corner, so it would reach from (90, 10) to (200, 120)
    // but shows only within {100, 20, 160, 60}.
    const HWND pane = backend.AddWindow({0, "Pane", "Preview", {100, 20, 160, 60}, true, {}});
    // Larger than the pane: clipped to it.
    const HWND child = PaintedWindow(backend, {-10, -10, 100, 100}, 0x000000FF,
                                     WS_CHILD | WS_VISIBLE | WS_DISABLED, pane);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(At(backend, 100, 20), 0x000000FFu);
    EXPECT_EQ(At(backend, 159, 59), 0x000000FFu);
    EXPECT_EQ(At(backend, 99, 20), kDesktop);
    EXPECT_EQ(At(backend, 160, 59), kDesktop);
    EXPECT_EQ(At(backend, 100, 60), kDesktop);
}

// The screen is the box around both monitors, {-60, -40, 100, 80}, hence 160 by 120 pixels, while
// ScreenSize gives the primary alone. Screen().At takes screen coordinates; Pixels().At takes
// stored ones, which are 60 and 40 greater.
TEST(HeadlessScreen, TheScreenHoldsEveryMonitorAtItsScreenCoordinates) {
    HeadlessOptions options;
    // The primary at (0, 0), one monitor left of and above it.
    options.Monitors = {{{0, 0, 100, 80}, true, 96}, {{-60, -40, 0, 20}, false, 96}};
    HeadlessBackend backend(options);
    EXPECT_EQ(backend.Screen().Bounds(), (TRect{-60, -40, 100, 80}));
    EXPECT_EQ(backend.Screen().Pixels().Width(), 160);
    EXPECT_EQ(backend.Screen().Pixels().Height(), 120);
    EXPECT_EQ(backend.ScreenSize(), (PixelSize{100, 80}));
    EXPECT_EQ(backend.Cursor(), (PixelPoint{50, 40})); // resting in the primary's middle

    // A window over both, and pixels copied across the seam between them.
    PaintedWindow(backend, {-50, -30, 90, 70}, 0x00FF0000);
    const std::uint32_t line[] = {1, 2, 3, 4};
    // Two of the four pixels fall on each monitor: columns -2 and -1 on the left one, 0 and 1 on
    // the primary.
    backend.CopyToScreen(ConstPixelView(line, 4, 1, 4), -2, 10);
    EXPECT_EQ(backend.Screen().At(-50, -30), 0x00FF0000u);
    EXPECT_EQ(backend.Screen().At(-51, -30), kDesktop);
    EXPECT_EQ(backend.Screen().Pixels().At(10, 10), 0x00FF0000u); // (-50, -30) as stored
    EXPECT_EQ(backend.Screen().At(-2, 10), 1u);
    EXPECT_EQ(backend.Screen().At(1, 10), 4u);
    EXPECT_EQ(backend.Screen().At(89, 69), 0x00FF0000u);
    EXPECT_EQ(backend.Screen().At(90, 69), kDesktop);

    // The mouse at negative coordinates reaches the window in its client coordinates.
    std::vector<LPARAM> moves;
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    // This window covers the whole screen, so client coordinates are screen coordinates plus (60,
    // 40). The resting cursor at (50, 40) becomes (110, 80), and the move to (-55, -35) becomes
    // (5, 5).
    params.Bounds = {-60, -40, 100, 80};
    params.Proc = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_MOUSEMOVE) moves.push_back(lp);
        return backend.DefaultWindowProc(w, m, wp, lp);
    };
    backend.CreateWnd(params);
    backend.Script({0, InputEvent::Kind::MouseMove, 0, {-55, -35}, {}});
    backend.Advance(1);
    // The moves are noted when DispatchMsg calls the procedure, so the queue must be drained
    // before they are counted.
    TMsg msg;
    while (backend.PeekMsg(msg, PeekMode::Remove)) backend.DispatchMsg(msg);
    ASSERT_EQ(moves.size(), 2u); // where the mouse rests, then the move
    EXPECT_EQ(moves[0], MakePointParam(110, 80));
    EXPECT_EQ(moves[1], MakePointParam(5, 5));
}

// Every pixel of a window's store its own, and presented whole.
void DrawPattern(HeadlessBackend& backend, HWND window, std::uint32_t seed) {
    const PixelView store = backend.BackingStore(window);
    for (std::int32_t y = 0; y < store.Height; ++y)
        for (std::int32_t x = 0; x < store.Width; ++x)
            store.Row(y)[x] = (seed + static_cast<std::uint32_t>(x * 7 + y * 131)) & 0xFFFFFF;
    backend.Present(window, {0, 0, store.Width, store.Height});
}

// Between updates, a screen composed when it is read shows what one that keeps a picture shows,
// through stacking, children in another program's window, copies over windows and windows that
// leave. Each step runs on both; the whole screens are compared after it, and so are single
// pixels, which a composed screen reads without composing the whole.
TEST(HeadlessScreen, AComposedScreenShowsWhatAKeptOneShows) {
    HeadlessOptions kept = SmallScreen();
    HeadlessOptions composed = SmallScreen();
    composed.KeepScreenPicture = false;
    HeadlessBackend backends[] = {HeadlessBackend(kept), HeadlessBackend(composed)};
    // One list of handles for each backend, as each creates its own windows. Index 0 is the kept
    // screen and 1 the composed one.
    std::vector<HWND> windows[2];
    const std::uint32_t banner[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::uint32_t* const bannerPixels = banner;
    using Step = std::function<void(HeadlessBackend&, std::vector<HWND>&)>;
    // The steps build on one another and find windows by position: w[0] is the back one, w[1] the
    // front one and the last the child. A new step that adds a window must not disturb this order.
    const std::pair<const char*, Step> steps[] = {
        {"a window",
         [](auto& b, auto& w) {
             w.push_back(PaintedWindow(b, {10, 10, 110, 70}, 0));
         }},
        {"its pattern", [](auto& b, auto& w) { DrawPattern(b, w[0], 100); }},
        {"one in front",
         [](auto& b, auto& w) {
             w.push_back(PaintedWindow(b, {60, 30, 180, 90}, 0x00FF00));
         }},
        {"the back one drawn again", [](auto& b, auto& w) { DrawPattern(b, w[0], 5000); }},
        {"a copy over both",
         [&](auto& b, auto&) { b.CopyToScreen(ConstPixelView(bannerPixels, 4, 3, 4), 58, 28); }},
        {"the back one over part of it",
         [](auto& b, auto& w) {
             // The presented part reaches {10, 10, 59, 29} on the screen and the copy starts at
             // (58, 28), so exactly one pixel of the copy is drawn over.
             b.Present(w[0], {0, 0, 49, 19});
         }},
        {"a copy off the screen's edge",
         [&](auto& b, auto&) { b.CopyToScreen(ConstPixelView(bannerPixels, 6, 2, 6), 197, -1); }},
        {"the front one drawn under the copy", [](auto& b, auto& w) { DrawPattern(b, w[1], 9); }},
        {"another copy",
         [&](auto& b, auto&) { b.CopyToScreen(ConstPixelView(bannerPixels, 4, 3, 4), 100, 50); }},
        {"the front one hidden", [](auto& b, auto& w) { b.ShowWindow(w[1], SW_HIDE); }},
        {"a child in another program's pane",
         [](auto& b, auto& w) {
             const HWND pane = b.AddWindow({0, "Pane", "Preview", {120, 5, 190, 45}, true, {}});
             // The child starts at (115, 0) on the screen and is clipped by the pane to {120, 5,
             // 170, 45}.
             w.push_back(PaintedWindow(b, {-5, -5, 50, 60}, 0x0000FF,
                                       WS_CHILD | WS_VISIBLE | WS_DISABLED, pane));
             DrawPattern(b, w.back(), 77);
         }},
        {"the front one shown and moved",
         [](auto& b, auto& w) {
             b.ShowWindow(w[1], SW_SHOW);
             // The window's size changes as well, from 120 by 60 to 90 by 50, so the pattern is
             // drawn only after the new bounds are set.
             b.SetWindowBounds(w[1], {0, 50, 90, 100});
             DrawPattern(b, w[1], 3);
         }},
        {"the back one top-most",
         [](auto& b, auto& w) {
             b.SetTopMost(w[0], true);
             DrawPattern(b, w[0], 42);
         }},
        {"the back one destroyed", [](auto& b, auto& w) { b.DestroyWindow(w[0]); }},
    };
    for (const auto& [name, step] : steps) {
        // Both backends take the step before either is read, so the screens compared below have
        // the same history.
        for (int i = 0; i < 2; ++i) step(backends[i], windows[i]);
        const VirtualScreen& want = backends[0].Screen();
        const VirtualScreen& got = backends[1].Screen();
        const PixelBuffer wanted = want.Pixels();
        const PixelBuffer& composedPixels = got.Pixels();
        int differ = 0;
        for (std::int32_t y = 0; y < wanted.Height(); ++y)
            for (std::int32_t x = 0; x < wanted.Width(); ++x) {
                differ += wanted.At(x, y) != composedPixels.At(x, y);
                // Reads every third pixel of every third row singly as well, to check that path
                // against the same kept picture. A pixel wrong in both ways counts twice, which
                // does not matter as the sum must be 0.
                if (x % 3 == 0 && y % 3 == 0) differ += wanted.At(x, y) != got.At(x, y);
            }
        EXPECT_EQ(differ, 0) << "after " << name;
        // The composed screen must also count updates as the kept one does, though it draws at
        // other times.
        EXPECT_EQ(got.Updates(), want.Updates()) << "after " << name;
    }
}

} // namespace
} // namespace tav
