/*
 * Checks the window, message, timer, surface and monitor behaviour that each backend run through
 * the parameterised BackendContract fixture has to share. A test takes the backend from System()
 * and, where it needs time to pass, another program's window or a pixel of the screen, from
 * Harness(). Most tests make a window with MakeWindow, whose Recorder logs the messages that reach
 * the window procedure. Drain then pumps the queue, so that a test can compare what was queued
 * with what the procedure saw.
 */
#include "tests/backends/contract/BackendContract.h"

#include "tavistel/platform/graphics/RowStride.h"
#include "tavistel/platform/seam/Messages.h"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;

// The tick counter may move in steps of up to 16 ms.
constexpr std::int64_t kTickGranularity = 16;

std::int64_t Since(Backend& system, DWORD start) {
    // The subtraction is unsigned, so a counter that wraps between the two readings still gives
    // the time passed: from 0xFFFFFFF0 to 0x00000010 is 32 ms.
    return static_cast<std::int32_t>(system.GetTickCount() - start);
}

// A window that remembers what reached its procedure and leaves the rest to the system.
struct Recorder {
    std::vector<UINT> Messages;
    std::vector<WPARAM> Params;
    HWND Handle = 0;

    // The procedure returned holds this recorder's address and a reference to the backend, so the
    // recorder must neither move nor go away while its window can still get messages.
    WindowProc Proc(Backend& system, LRESULT createAnswer = 0) {
        return [this, &system, createAnswer](HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) -> LRESULT {
            // Both lists grow together, before the message is handled: entry i of Params belongs
            // to entry i of Messages, which Only relies on. Messages sent from inside the default
            // handling are therefore logged after the one that caused them.
            Messages.push_back(message);
            Params.push_back(wParam);
            // Creation is answered here and not by the default procedure: 0 lets the window come
            // into being, -1 makes CreateWnd fail.
            if (message == WM_CREATE) return createAnswer;
            // An answer that depends on the parameter lets a test see that the procedure's own
            // result travels back through SendMsg: 21 gives 42.
            if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
            return system.DefaultWindowProc(window, message, wParam, lParam);
        };
    }
    // Gives the wParam of each arrival of one message, in order of arrival, so the size of the
    // result is also the number of arrivals.
    std::vector<UINT> Only(UINT message) const {
        std::vector<UINT> found;
        for (std::size_t i = 0; i < Messages.size(); ++i)
            if (Messages[i] == message) found.push_back(static_cast<UINT>(Params[i]));
        return found;
    }
};

HWND MakeWindow(Backend& system, Recorder& recorder, DWORD style = WS_POPUP,
                std::string_view caption = "Contract window", HWND parent = 0) {
    WindowParams params;
    params.ClassName = "ContractClass";
    params.Caption = std::string(caption);
    params.Style = style;
    // The window is 100 by 50 pixels at (10, 10), numbers that the surface and screen tests count
    // on. For a child the place is relative to the parent's client area.
    params.Bounds = {10, 10, 110, 60};
    params.Parent = parent;
    params.Proc = recorder.Proc(system);
    // Messages sent during creation already reach the recorder here, before its Handle is set. The
    // handle is 0 when creation fails.
    recorder.Handle = system.CreateWnd(params);
    return recorder.Handle;
}

// Takes and dispatches everything queued now; returns the messages taken.
std::vector<UINT> Drain(Backend& system) {
    std::vector<UINT> taken;
    TMsg msg;
    // Peeking does not wait, so the loop ends as soon as nothing is pending; messages that the
    // dispatching itself queues are taken as well.
    while (system.PeekMsg(msg, PeekMode::Remove)) {
        taken.push_back(msg.message);
        // Quit is listed among the messages taken but not dispatched, and whatever is pending
        // behind it stays for the next call.
        if (msg.message == WM_QUIT) break;
        system.DispatchMsg(msg);
    }
    return taken;
}

TEST_P(BackendContract, PostedMessagesComeInOrderAndReachTheirWindow) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    ASSERT_NE(window, 0u);
    // The message without a window is posted between the other two to show that thread and window
    // messages share one order.
    System().PostMsg(window, WM_USER + 1, 11, 0);
    System().PostMsg(0, WM_USER + 2, 22, 0);
    System().PostMsg(window, WM_USER + 3, 33, 0);

    TMsg msg;
    // A look without removal has to leave the message in place: Drain finds it again as the first
    // of three.
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::NoRemove));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    EXPECT_THAT(Drain(System()), ElementsAre(WM_USER + 1, WM_USER + 2, WM_USER + 3));
    // The thread message has no window; the others reached the procedure in order.
    EXPECT_THAT(recorder.Only(WM_USER + 1), ElementsAre(11));
    EXPECT_THAT(recorder.Only(WM_USER + 3), ElementsAre(33));
    EXPECT_TRUE(recorder.Only(WM_USER + 2).empty());
    EXPECT_FALSE(System().PeekMsg(msg, PeekMode::Remove));
}

TEST_P(BackendContract, SendCallsTheProcedureAtOnceAndPostWaitsInTheQueue) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    System().PostMsg(window, WM_USER + 5, 0, 0);
    // Creation has already logged messages, so the test compares with this count and not with
    // zero.
    const std::size_t before = recorder.Messages.size();

    // The sent message overtakes the one posted before it: it is the only new entry in the log,
    // while the posted one appears after Drain.
    EXPECT_EQ(System().SendMsg(window, WM_USER, 21, 0), 42);
    ASSERT_EQ(recorder.Messages.size(), before + 1);
    EXPECT_EQ(recorder.Messages.back(), WM_USER);

    EXPECT_THAT(Drain(System()), ElementsAre(WM_USER + 5));
    EXPECT_EQ(recorder.Messages.back(), WM_USER + 5u);
}

TEST_P(BackendContract, QuitWaitsBehindPostedMessagesAndStaysForAPeekWithoutRemoval) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    // Quit is asked for first and still comes second, so a backend cannot simply append it to the
    // queue of posted messages.
    System().PostQuit(7);
    System().PostMsg(window, WM_USER + 1, 0, 0);

    TMsg msg;
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // Two looks show that peeking without removal does not use up the quit request or its exit
    // code, 7.
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(System().PeekMsg(msg, PeekMode::NoRemove));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, 7u);
    }
    // GetMsg answers false for quit, yet fills in the message and removes it, so the peek after it
    // finds nothing.
    EXPECT_FALSE(System().GetMsg(msg));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(System().PeekMsg(msg, PeekMode::NoRemove));
}

TEST_P(BackendContract, QuitComesBeforePaintAndPaintBeforeTimers) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    System().SetTimer(window, 1, 10, {});
    // Waiting makes the timer due without taking its message, so that all three kinds are pending
    // at once when the loop starts.
    ASSERT_TRUE(System().WaitMsg(1000));  // the timer is due
    System().ShowWindow(window, SW_SHOW); // and now the window needs paint
    System().PostQuit(0);

    std::vector<UINT> order;
    TMsg msg;
    // Three rounds are the limit because the timer repeats. The loop goes on after WM_QUIT, which
    // is why Drain cannot serve here.
    for (int i = 0; i < 3 && System().PeekMsg(msg, PeekMode::Remove); ++i) {
        order.push_back(msg.message);
        // A paint request lasts until the window has been painted; without this dispatch the next
        // peek would give WM_PAINT again and not the timer.
        if (msg.message == WM_PAINT) System().DispatchMsg(msg);
    }
    EXPECT_THAT(order, ElementsAre(WM_QUIT, WM_PAINT, WM_TIMER));
}

TEST_P(BackendContract, AShownWindowIsPaintedOnceWithItsBackgroundErasedFirst) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder, WS_POPUP | WS_VISIBLE);
    EXPECT_THAT(Drain(System()), ElementsAre(WM_PAINT));
    // This is a reference to the live log, so the count further down includes the paint that
    // UpdateWindow causes.
    const auto& seen = recorder.Messages;
    const auto paint = std::find(seen.begin(), seen.end(), WM_PAINT);
    ASSERT_NE(paint, seen.end());
    // The search starts at WM_PAINT because the background is erased while the default procedure
    // handles the paint, not before it.
    EXPECT_NE(std::find(paint, seen.end(), WM_ERASEBKGND), seen.end());
    TMsg msg;
    EXPECT_FALSE(System().PeekMsg(msg, PeekMode::NoRemove));

    System().InvalidateRect(window, TRect{0, 0, 5, 5}, false);
    System().UpdateWindow(window); // paints at once, without the queue
    // One paint came through Drain and the second straight from UpdateWindow.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_PAINT), 2);
    EXPECT_FALSE(System().PeekMsg(msg, PeekMode::NoRemove));
}

TEST_P(BackendContract, TimersComeInDeadlineOrderAndRepeat) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    System().SetTimer(window, 1, 50, {});
    System().SetTimer(window, 2, 20, {});
    // Both are due before the first message is taken, so a stalled process cannot change the
    // order: the earlier deadline first, and a timer that fires is due again a whole period
    // after it fired, not at once for the periods it missed.
    Harness().LetTimePass(60);
    // After 60 ms the deadlines 20 (timer 2) and 50 (timer 1) have both passed. Timer 2 fires
    // first and is next due at about 80, so timer 1 follows and then timer 2 again. Catching up on
    // missed periods would make timer 2 due at 40 and give 2, 2, 1.
    std::vector<WPARAM> ids;
    TMsg msg;
    while (ids.size() < 3 && System().GetMsg(msg)) {
        System().DispatchMsg(msg);
        if (msg.message == WM_TIMER) ids.push_back(msg.wParam);
    }
    EXPECT_THAT(ids, ElementsAre(2, 1, 2));
    EXPECT_EQ(recorder.Only(WM_TIMER).size(), 3u);
}

TEST_P(BackendContract, KillingATimerStopsItAndACallbackTakesItsTicks) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    std::vector<UINT_PTR> ticks;
    // Without a window the backend chooses the timer's id and returns it; the callback must get
    // that same id, and KillTimer needs it later.
    const UINT_PTR id = System().SetTimer(0, 0, 10, [&](HWND w, UINT message, UINT_PTR tid, DWORD) {
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(message, WM_TIMER);
        ticks.push_back(tid);
    });
    ASSERT_NE(id, 0u);
    // The period is the same but the start is later, so the callback's timer has the earlier
    // deadline and its message comes first.
    System().SetTimer(window, 3, 10, {});

    TMsg msg;
    ASSERT_TRUE(System().GetMsg(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, 0u);
    // Dispatching calls the callback and not a window procedure, so the recorder stays without a
    // WM_TIMER.
    System().DispatchMsg(msg);
    EXPECT_THAT(ticks, ElementsAre(id));
    EXPECT_TRUE(recorder.Only(WM_TIMER).empty());

    EXPECT_TRUE(System().KillTimer(0, id));
    // Killing the same timer again answers false, since it is no longer there.
    EXPECT_FALSE(System().KillTimer(0, id));
    EXPECT_TRUE(System().KillTimer(window, 3));
    // With both timers gone nothing can end the wait early, so it runs its full 60 ms and answers
    // false.
    EXPECT_FALSE(System().WaitMsg(60));
}

TEST_P(BackendContract, WaitingReturnsWhenATimerIsDueOrTheTimeOutHasPassed) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    DWORD start = System().GetTickCount();
    EXPECT_FALSE(System().WaitMsg(40));
    // The lower bound gives way by one step of the tick counter: a wait of 40 ms may measure as
    // little as 24.
    EXPECT_GE(Since(System(), start), 40 - kTickGranularity);

    System().SetTimer(window, 1, 100, {});
    start = System().GetTickCount();
    EXPECT_TRUE(System().WaitMsg(5000));
    EXPECT_GE(Since(System(), start), 100 - kTickGranularity);
    // The upper bound only has to show that the timer, and not the time-out, ended the wait; a
    // tighter one would fail on a busy machine.
    EXPECT_LT(Since(System(), start), 5000);
    TMsg msg;
    // WaitMsg reports that something is pending but leaves it in the queue, so the timer message
    // can still be taken.
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_TIMER);

    // A message already queued ends the wait at once.
    System().PostMsg(window, WM_USER, 0, 0);
    start = System().GetTickCount();
    EXPECT_TRUE(System().WaitMsg(5000));
    EXPECT_LT(Since(System(), start), 5000);
}

TEST_P(BackendContract, TranslatingAKeyDownQueuesItsCharacterForTheSameWindow) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    // A key-down message carries the key's code, which for a letter is its capital. With no Shift
    // held the character queued is the small letter 'a'.
    TMsg keyDown{window, WM_KEYDOWN, 'A', 1, 0, {}};
    EXPECT_TRUE(System().TranslateMsg(keyDown));
    TMsg msg;
    ASSERT_TRUE(System().PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));

    // Shift alone has no character and a key going up makes none, so both calls answer false and
    // queue nothing.
    EXPECT_FALSE(System().TranslateMsg(TMsg{window, WM_KEYDOWN, VK_SHIFT, 1, 0, {}}));
    EXPECT_FALSE(System().TranslateMsg(TMsg{window, WM_KEYUP, 'A', 1, 0, {}}));
    EXPECT_FALSE(System().PeekMsg(msg, PeekMode::NoRemove));
}

TEST_P(BackendContract, AltF4AsksTheTopLevelWindowToCloseAsTheSystemMenusCloseDoes) {
    Recorder top;
    Recorder inner;
    const HWND window = MakeWindow(System(), top);
    const HWND child = MakeWindow(System(), inner, WS_CHILD, "Contract child", window);
    ASSERT_NE(child, 0u);
    // Bit 29 of a key message's lParam tells that Alt was held while the key was pressed.
    constexpr LPARAM kAltHeld = LPARAM{1} << 29;
    System().DefaultWindowProc(window, WM_SYSKEYDOWN, VK_F4, 1); // without Alt: nothing
    Drain(System());
    EXPECT_TRUE(top.Only(WM_SYSCOMMAND).empty());
    // The key goes to the child, but the command must arrive at the top-level window above it. The
    // default handling there turns SC_CLOSE into WM_CLOSE, and that destroys the window.
    System().DefaultWindowProc(child, WM_SYSKEYDOWN, VK_F4, kAltHeld | 1);
    Drain(System());
    EXPECT_TRUE(inner.Only(WM_SYSCOMMAND).empty());
    EXPECT_THAT(top.Only(WM_SYSCOMMAND), ElementsAre(SC_CLOSE));
    EXPECT_EQ(top.Only(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(System().IsWindow(window)); // the default WM_CLOSE destroys it
}

TEST_P(BackendContract, EnablingAndDisablingOursAndOtherProgramsWindows) {
    Recorder recorder;
    // The two windows start in opposite states, ours disabled by its style and the other enabled.
    // EnableWindow answers whether the window was disabled before the call, so both answers are
    // seen.
    const HWND ours = MakeWindow(System(), recorder, WS_POPUP | WS_DISABLED);
    const HWND theirs = Harness().AddOtherProgramsWindow("OtherClass", "Other", {0, 0, 50, 50});
    EXPECT_FALSE(System().IsWindowEnabled(ours));
    EXPECT_TRUE(System().IsWindowEnabled(theirs));

    EXPECT_TRUE(System().EnableWindow(ours, true)); // it was disabled
    EXPECT_TRUE(System().IsWindowEnabled(ours));
    EXPECT_FALSE(System().EnableWindow(theirs, false)); // it was enabled
    EXPECT_FALSE(System().IsWindowEnabled(theirs));
    EXPECT_TRUE(System().EnableWindow(theirs, true));
    EXPECT_TRUE(System().IsWindowEnabled(theirs));
}

TEST_P(BackendContract, FindingTopLevelWindowsByCaptionAndClass) {
    Recorder parent;
    Recorder child;
    const HWND ours = MakeWindow(System(), parent, WS_POPUP, "Contract Caption");
    // The child's handle is not needed: the window exists so that its caption can be searched for
    // in vain.
    MakeWindow(System(), child, WS_CHILD, "Child Caption", ours);
    const HWND theirs = Harness().AddOtherProgramsWindow("OtherClass", "Other Caption", {});

    struct Case {
        std::string_view ClassName;
        std::string_view Caption;
        HWND Expected;
    };
    // An empty class name matches windows of any class, and 0 means that none was found. When both
    // names are given both must fit, and "Contract" alone fails because the whole caption is
    // compared, not its beginning.
    const Case cases[] = {
        {"", "Contract Caption", ours},
        {"", "contract caption", ours}, // without regard to case
        {"CONTRACTCLASS", "Contract Caption", ours},
        {"OtherClass", "Other Caption", theirs},
        {"", "Other Caption", theirs},
        {"ContractClass", "Other Caption", 0},
        {"", "Contract", 0},
        {"", "Child Caption", 0}, // child windows are not top-level
    };
    for (const Case& c : cases)
        EXPECT_EQ(System().FindTopLevelWindow(c.ClassName, c.Caption), c.Expected)
            << c.ClassName << " / " << c.Caption;
}

TEST_P(BackendContract, ChildWindowsLiveInsideOursOrAnotherProgramsWindow) {
    const HWND theirs = Harness().AddOtherProgramsWindow("PaneClass", "Pane", {100, 50, 252, 162});
    Recorder adopted;
    const HWND child = MakeWindow(System(), adopted, WS_CHILD, "In their pane", theirs);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(System().GetWindowRect(theirs), (TRect{100, 50, 252, 162}));
    EXPECT_EQ(System().GetClientRect(theirs), (TRect{0, 0, 152, 112}));
    // The child's (10, 10) counts from its parent's client origin, here (100, 50), so on the
    // screen it starts at (110, 60) and keeps its 100 by 50 pixels.
    EXPECT_EQ(System().GetWindowRect(child), (TRect{110, 60, 210, 110}));
    EXPECT_EQ(System().GetClientRect(child), (TRect{0, 0, 100, 50}));

    Recorder orphan;
    EXPECT_EQ(MakeWindow(System(), orphan, WS_CHILD, "No parent", 0), 0u);
    // An offset from a real handle gives a number that should belong to no window; the assertion
    // after it makes sure before the number is used as a parent.
    const HWND gone = theirs + 0x7777;
    ASSERT_FALSE(System().IsWindow(gone));
    EXPECT_EQ(MakeWindow(System(), orphan, WS_CHILD, "Lost parent", gone), 0u);
}

TEST_P(BackendContract, CreationAnswersAndDestructionEndWindowsAndTheirTimers) {
    Recorder refusing;
    WindowParams params;
    params.Style = WS_POPUP;
    params.Bounds = {0, 0, 10, 10};
    // The procedure answers -1 to WM_CREATE, which refuses the window: CreateWnd gives 0 although
    // the message was delivered.
    params.Proc = refusing.Proc(System(), -1);
    EXPECT_EQ(System().CreateWnd(params), 0u);
    EXPECT_EQ(refusing.Messages.front(), WM_CREATE);

    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    EXPECT_EQ(recorder.Messages.front(), WM_CREATE);
    // A timer and a posted message are both left pending, so that destroying the window has
    // something of each kind to discard.
    System().SetTimer(window, 1, 10, {});
    System().PostMsg(window, WM_USER + 9, 0, 0);
    EXPECT_TRUE(System().DestroyWindow(window));
    EXPECT_EQ(recorder.Messages.back(), WM_DESTROY);
    EXPECT_FALSE(System().IsWindow(window));
    // The wait is longer than the timer's 10 ms, so a timer that outlived its window would end it
    // and show up here.
    EXPECT_FALSE(System().WaitMsg(50)); // neither its posted message nor its timer
    EXPECT_FALSE(System().DestroyWindow(window));
}

TEST_P(BackendContract, TheBackingStoreHoldsTheClientAreaAndFollowsItsSize) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    PixelView store = System().BackingStore(window);
    ASSERT_EQ(store.Width, 100);
    ASSERT_EQ(store.Height, 50);
    store.Row(0)[0] = 0x00123456;
    ASSERT_TRUE(System().SetWindowBounds(window, {0, 0, 40, 30}));
    // The view is fetched again after each change of size, because the earlier one describes the
    // surface as it was before.
    store = System().BackingStore(window);
    EXPECT_EQ(store.Width, 40);
    EXPECT_EQ(store.Height, 30);
    EXPECT_EQ(store.Row(0)[0], 0x00123456u);
    // One WM_SIZE in the whole log means that the change of size sent it and that creating this
    // hidden window sent none.
    EXPECT_EQ(recorder.Only(WM_SIZE).size(), 1u);
}

// A pixel of its own for every place of a window's surface.
std::uint32_t PatternPixel(std::int32_t x, std::int32_t y) {
    // The factors spread x and y over the three colour bytes: (1, 1) gives 0x0C0A05. Farther out
    // the sum passes 24 bits, and the mask keeps the top byte zero.
    return static_cast<std::uint32_t>(x * 0x010305 + y * 0x0B0700) & 0x00FFFFFF;
}

void DrawPattern(const PixelView& surface) {
    // Each row is reached through Row(y), since rows may lie farther apart than the surface is
    // wide.
    for (std::int32_t y = 0; y < surface.Height; ++y)
        for (std::int32_t x = 0; x < surface.Width; ++x) surface.Row(y)[x] = PatternPixel(x, y);
}

// Sprites are drawn straight onto a window's surface as onto a bitmap laid out for drawing: its
// rows lie DrawingStride(Width) pixels apart on every backend, through every new size, and a
// new size keeps the pixels that still fit.
TEST_P(BackendContract, TheSurfaceIsLaidOutForDrawingAndANewSizeKeepsItsTopLeftPixels) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder);
    PixelView surface = System().BackingStore(window);
    ASSERT_EQ(surface.Width, 100);
    EXPECT_EQ(surface.Stride, DrawingStride(100));
    DrawPattern(surface);
    // The sizes build on one another, for the pattern is drawn just once, at 100 by 50. Shrinking
    // to 40 by 30 leaves 30 rows, growing to 130 by 70 brings none of the lost ones back, and 20
    // by 7 leaves 7. Kept limits columns and rows alike, so the first two steps compare a square
    // of 30 by 30.
    const struct {
        TRect Bounds;
        std::int32_t Kept; // columns and rows of the pattern that stay
    } sizes[] = {{{0, 0, 40, 30}, 30}, {{0, 0, 130, 70}, 30}, {{5, 5, 25, 12}, 7}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(System().SetWindowBounds(window, size.Bounds));
        surface = System().BackingStore(window);
        ASSERT_EQ(surface.Width, size.Bounds.Width());
        ASSERT_EQ(surface.Height, size.Bounds.Height());
        EXPECT_EQ(surface.Stride, DrawingStride(surface.Width));
        int differ = 0;
        // The limits keep the comparison inside both the surface and the kept part. Differing
        // pixels are counted, so a failure gives one number and not a line for each pixel.
        for (std::int32_t y = 0; y < std::min(size.Kept, surface.Height); ++y)
            for (std::int32_t x = 0; x < std::min({size.Kept, surface.Width, 40}); ++x)
                differ += surface.Row(y)[x] != PatternPixel(x, y);
        EXPECT_EQ(differ, 0) << size.Bounds.Width() << " x " << size.Bounds.Height();
    }
}

// What is drawn on the surface reaches the screen as drawn, in each rectangle of a list
// presented as one update, and nowhere else.
TEST_P(BackendContract, EachRectangleOfAPresentedListShowsWhatWasDrawnAndNothingElseDoes) {
    Recorder recorder;
    const HWND window = MakeWindow(System(), recorder, WS_POPUP | WS_VISIBLE);
    // The test reads the real screen, where another window lying above this one would hide the
    // pixels.
    System().SetTopMost(window, true);
    // The pending paint is dealt with first; done later, it could erase the pattern or show more
    // of it than the two rectangles.
    Drain(System());
    if (!Harness().ScreenPixel(10, 10)) GTEST_SKIP() << "the harness cannot read the screen";
    ASSERT_EQ(Harness().ScreenPixel(10, 10), 0x00FFFFFFu); // the background erased and shown
    const PixelView surface = System().BackingStore(window);
    DrawPattern(surface);
    // Right and bottom edges are exclusive: the first rectangle covers columns 2 to 11 and rows 3
    // to 8. So (12, 3) below lies just outside it, and (59, 49) is the last column before the
    // second. Adding 10 turns client into screen coordinates, as the popup has no border and
    // stands at (10, 10).
    const TRect rects[] = {{2, 3, 12, 9}, {60, 30, 100, 50}};
    System().Present(window, rects);
    for (const TRect& r : rects)
        for (const PixelPoint p : {PixelPoint{r.Left, r.Top}, PixelPoint{r.Right - 1, r.Bottom - 1},
                                   PixelPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}})
            EXPECT_EQ(Harness().ScreenPixel(10 + p.X, 10 + p.Y), PatternPixel(p.X, p.Y))
                << p.X << ", " << p.Y;
    // Between the two, and next to each, the screen still shows the background.
    for (const PixelPoint p : {PixelPoint{30, 20}, PixelPoint{12, 3}, PixelPoint{59, 49}})
        EXPECT_EQ(Harness().ScreenPixel(10 + p.X, 10 + p.Y), 0x00FFFFFFu) << p.X << ", " << p.Y;
}

TEST_P(BackendContract, TheMonitorsAreThereWithOnePrimaryAndADensity) {
    const std::vector<Monitor> monitors = System().Monitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(
        std::count_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.Primary; }),
        1);
    // The loop covers secondary monitors too: an empty rectangle or a density of 0 on one of them
    // fails.
    for (const Monitor& m : monitors) {
        EXPECT_FALSE(m.Bounds.Empty());
        EXPECT_GT(m.Dpi, 0);
    }
}

TEST_P(BackendContract, AnAdoptedWindowIsOursToDrawIntoAndStaysItsOwners) {
    const HWND theirs =
        Harness().AddOtherProgramsWindow("SaverClass", "Saver window", {100, 50, 420, 290});
    Recorder recorder;
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    params.ExStyle = WS_EX_TOPMOST;
    // No bounds are given, since an adopted window keeps the place and size its owner gave it.
    params.Adopt = theirs;
    params.Proc = recorder.Proc(System());
    const HWND adopted = System().CreateWnd(params);
    // A backend that cannot adopt has to refuse with 0; the rest of the test does not apply to it.
    if (!Harness().CanAdopt()) {
        EXPECT_EQ(adopted, 0u);
        return;
    }
    ASSERT_EQ(adopted, theirs);
    EXPECT_EQ(recorder.Messages.front(), WM_CREATE);
    EXPECT_EQ(System().GetWindowRect(adopted), (TRect{100, 50, 420, 290}));
    const PixelView store = System().BackingStore(adopted);
    EXPECT_EQ(store.Width, 320);
    EXPECT_EQ(store.Height, 240);
    // Painted like our own.
    Drain(System());
    EXPECT_THAT(recorder.Only(WM_PAINT), ElementsAre(0u));

    // Its place, its layer and its input are its owner's.
    EXPECT_FALSE(System().SetWindowBounds(adopted, {0, 0, 10, 10}));
    EXPECT_FALSE(System().SetTopMost(adopted, true));
    EXPECT_FALSE(System().IsWindowEnabled(adopted));
    // The call is made for its lack of effect: the window still counts as disabled for us
    // afterwards.
    System().EnableWindow(adopted, true);
    EXPECT_FALSE(System().IsWindowEnabled(adopted));
    EXPECT_EQ(System().GetWindowRect(adopted), (TRect{100, 50, 420, 290}));

    // Neither ours nor a window that is not there can be adopted.
    Recorder other;
    // The copy still names the window adopted above, so this asks for a second adoption. Its own
    // recorder keeps the refused attempts out of the first log, whose entries are counted later.
    WindowParams again = params;
    again.Proc = other.Proc(System());
    EXPECT_EQ(System().CreateWnd(again), 0u);
    again.Adopt = theirs + 0x7777;
    ASSERT_FALSE(System().IsWindow(again.Adopt));
    EXPECT_EQ(System().CreateWnd(again), 0u);

    // Its owner's changes reach us: some systems tell of them a moment later.
    auto await = [this](const std::function<bool()>& done) {
        // The condition is tested before each wait, so a backend that reports changes at once does
        // not wait at all. Fifty rounds of at most 100 ms limit the waiting to about five seconds,
        // and the closing call gives the final answer.
        for (int step = 0; step < 50 && !done(); ++step) {
            System().WaitMsg(100);
            Drain(System());
        }
        return done();
    };
    Harness().MoveOtherProgramsWindow(theirs, {30, 20, 230, 120});
    ASSERT_TRUE(await([&] { return System().BackingStore(adopted).Width == 200; }));
    EXPECT_EQ(System().BackingStore(adopted).Height, 100);
    EXPECT_EQ(System().GetWindowRect(adopted), (TRect{30, 20, 230, 120}));
    // This is the only WM_SIZE so far, so the adoption itself sent none.
    EXPECT_THAT(recorder.Only(WM_SIZE), ElementsAre(0u));
    // The whole client is painted anew.
    Drain(System());
    // Starting from WM_SIZE leaves out the paint that followed the adoption, which would otherwise
    // satisfy the check.
    const auto sized = std::find(recorder.Messages.begin(), recorder.Messages.end(), WM_SIZE);
    EXPECT_NE(std::find(sized, recorder.Messages.end(), WM_PAINT), recorder.Messages.end());

    Harness().RemoveOtherProgramsWindow(theirs);
    ASSERT_TRUE(await([&] { return !System().IsWindow(adopted); }));
    // The procedure hears of the end even when the owner removes the window, and nothing reaches
    // it afterwards.
    EXPECT_EQ(recorder.Messages.back(), WM_DESTROY);
}

} // namespace
} // namespace tav
