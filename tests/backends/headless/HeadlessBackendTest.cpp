#include "tavistel/backends/headless/HeadlessBackend.h"

#include "tavistel/platform/seam/Messages.h"

#include <any>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;

// A top-level window whose procedure keeps every message it is given.
struct Listener {
    // In order of arrival, whether a message was dispatched from the queue or sent straight to the
    // procedure. Tests clear it to drop what creating and showing the windows caused.
    std::vector<TMsg> Got;
    HWND Handle = 0;

    // The default style makes a visible top-level window. With WS_CHILD and a parent, the bounds
    // count from the parent's client area instead of from the screen.
    Listener(HeadlessBackend& backend, TRect bounds, DWORD style = WS_POPUP | WS_VISIBLE,
             HWND parent = 0) {
        WindowParams params;
        params.ClassName = "Listener";
        params.Style = style;
        params.Bounds = bounds;
        params.Parent = parent;
        // The procedure keeps this Listener's address and a reference to the backend, so the
        // Listener must stay where it is, neither copied nor moved, for as long as its window can
        // receive messages.
        params.Proc = [this, &backend](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // Keep the message before the default handling, so that messages which that handling
            // sends in turn are listed after their cause. The time and the point are left at zero,
            // and no test may compare them.
            Got.push_back(TMsg{w, m, wp, lp, 0, {}});
            return backend.DefaultWindowProc(w, m, wp, lp);
        };
        // Handle is still 0 in any call that the procedure gets during CreateWnd, which is why the
        // procedure works with its own argument w.
        Handle = backend.CreateWnd(params);
    }
    // Picks by number range, from WM_KEYDOWN up to WM_MBUTTONDBLCLK. Keys, characters and the
    // mouse fall inside it, but so do WM_TIMER and WM_SYSCOMMAND, so a test that sets timers on a
    // Listener would find them here too.
    std::vector<TMsg> Input() const {
        std::vector<TMsg> input;
        for (const TMsg& m : Got)
            if (m.message >= WM_KEYDOWN && m.message <= WM_MBUTTONDBLCLK) input.push_back(m);
        return input;
    }
};

// Takes, translates and dispatches until the queue has nothing more now.
void Pump(HeadlessBackend& backend) {
    // A quit message ends the loop after it has been removed, and is not dispatched. Messages
    // behind it stay in the queue for a later call.
    TMsg msg;
    while (backend.PeekMsg(msg, PeekMode::Remove) && msg.message != WM_QUIT) {
        backend.TranslateMsg(msg);
        backend.DispatchMsg(msg);
    }
}

// In the stepped mode the count moves once every 15.625 ms and the fraction is dropped; in the
// exact mode it follows the elapsed milliseconds.
TEST(HeadlessClock, TicksInSixtyFourthsOfASecondOrInMilliseconds) {
    struct Case {
        TickMode Mode;
        std::uint32_t ElapsedMs;
        DWORD Tick;
    };
    // After 47 ms three whole steps have passed, 3 * 15.625 = 46.875, which reads as 46. After
    // 1010 ms it is 64 steps, exactly 1000, and the 65th comes only at 1015.625 ms.
    const Case cases[] = {
        {TickMode::Steps64Hz, 0, 0},       {TickMode::Steps64Hz, 15, 0},
        {TickMode::Steps64Hz, 16, 15},     {TickMode::Steps64Hz, 32, 31},
        {TickMode::Steps64Hz, 47, 46},     {TickMode::Steps64Hz, 1000, 1000},
        {TickMode::Steps64Hz, 1010, 1000}, {TickMode::ExactMs, 15, 15},
        {TickMode::ExactMs, 1010, 1010},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.Ticks = c.Mode;
        HeadlessBackend backend(options);
        backend.Advance(c.ElapsedMs);
        EXPECT_EQ(backend.GetTickCount(), c.Tick) << c.ElapsedMs << " ms";
    }
}

// The count is an unsigned 32-bit number: 0xFFFFFFF0 + 0x20 passes the top and leaves 0x10. Code
// that subtracts two counts as DWORDs still gets the 0x20 ms between them.
TEST(HeadlessClock, StartsAtTheChosenCountAndWrapsAround) {
    HeadlessOptions options;
    options.StartTick = 0xFFFFFFF0;
    options.Ticks = TickMode::ExactMs;
    HeadlessBackend backend(options);
    EXPECT_EQ(backend.GetTickCount(), 0xFFFFFFF0u);
    backend.Advance(0x20);
    EXPECT_EQ(backend.GetTickCount(), 0x10u);
}

TEST(HeadlessClock, AWaitJumpsStraightToTheNextDueTime) {
    HeadlessBackend backend;
    backend.SetTimer(0, 0, 250, {});
    backend.SetTimer(0, 0, 100, {});
    // With no limit the wait runs to the nearer timer, at 100 ms, and leaves its message in the
    // queue. The first GetMsg below therefore takes it without moving the clock, and the second
    // has to move on to 200 ms.
    EXPECT_TRUE(backend.WaitMsg(std::nullopt));
    EXPECT_EQ(backend.ElapsedUs(), 100'000u);
    TMsg msg;
    ASSERT_TRUE(backend.GetMsg(msg));
    ASSERT_TRUE(backend.GetMsg(msg)); // the 100 ms timer again, before the 250 ms one
    EXPECT_EQ(backend.ElapsedUs(), 200'000u);
    ASSERT_TRUE(backend.GetMsg(msg));
    EXPECT_EQ(backend.ElapsedUs(), 250'000u);

    backend.Advance(1000); // only the test moves it otherwise
    EXPECT_EQ(backend.ElapsedUs(), 1'250'000u);
    EXPECT_TRUE(backend.WaitMsg(0)); // both timers are overdue: one WM_TIMER each
    EXPECT_EQ(backend.ElapsedUs(), 1'250'000u);
}

// With no timer, no scripted input and no end of the run, an unlimited wait has nothing to jump
// to. The final 500,000 us come from the timed wait alone, so neither throw moves the clock.
TEST(HeadlessClock, AWaitThatNothingCanEndThrowsInsteadOfHanging) {
    HeadlessBackend backend;
    TMsg msg;
    EXPECT_THROW(backend.GetMsg(msg), EHeadlessStall);
    EXPECT_THROW(backend.WaitMsg(std::nullopt), EHeadlessStall);
    EXPECT_FALSE(backend.WaitMsg(500)); // a time-out is an end
    EXPECT_EQ(backend.ElapsedUs(), 500'000u);
}

// Two ways to spin are caught: polling an empty queue, and taking a message that is there again
// each time. In both the clock stands still, so nothing scheduled for later could ever break the
// loop.
TEST(HeadlessClock, ALoopThatNeverLetsTheClockMoveThrowsInsteadOfSpinning) {
    HeadlessBackend backend;
    TMsg msg;
    EXPECT_THROW(while (true) backend.PeekMsg(msg, PeekMode::Remove), EHeadlessStall);

    // A visible window that never validates its contents stays due for painting, so GetMsg finds a
    // WM_PAINT on each round and has no reason to wait.
    HeadlessBackend painting;
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    params.Bounds = {0, 0, 10, 10};
    params.Proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }; // never validates
    painting.CreateWnd(params);
    EXPECT_THROW(while (painting.GetMsg(msg)) painting.DispatchMsg(msg), EHeadlessStall);
}

// With nothing else to do, GetMsg jumps to the end at 3000 ms and returns false with WM_QUIT, as
// it would after PostQuit. The record names the cause as EndOfRun(), which tells the two apart.
TEST(HeadlessClock, TheEndOfTheRunQuits) {
    HeadlessOptions options;
    options.EndAfterMs = 3000;
    HeadlessBackend backend(options);
    TMsg msg;
    EXPECT_FALSE(backend.GetMsg(msg));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(backend.ElapsedUs(), 3'000'000u);
    EXPECT_THAT(backend.Calls(), ElementsAre("EndOfRun()"));
}

TEST(HeadlessInput, KeysGoToTheForegroundWindowWithTheirStateAndCharacters) {
    HeadlessBackend backend;
    Listener window(backend, {0, 0, 100, 100});
    ASSERT_EQ(backend.GetForegroundWindow(), window.Handle); // shown, so activated
    backend.Script({10, InputEvent::Kind::KeyDown, VK_SHIFT, {}, {}});
    backend.Script({20, InputEvent::Kind::KeyDown, 'K', {}, {}});
    backend.Script({20, InputEvent::Kind::KeyDown, 'K', {}, {}}); // held: repeats
    backend.Script({30, InputEvent::Kind::KeyUp, 'K', {}, {}});
    backend.Script({40, InputEvent::Kind::KeyUp, VK_SHIFT, {}, {}});
    backend.Script({50, InputEvent::Kind::KeyDown, VK_MENU, {}, {}});

    // At 25 ms the Shift press and both K presses are due, but no release is. The key state is
    // read after the pump, once the program has taken those messages.
    backend.Advance(25);
    Pump(backend);
    EXPECT_EQ(backend.GetKeyState(VK_SHIFT) & 0x8000, 0x8000);
    backend.Advance(100);
    Pump(backend);
    EXPECT_EQ(backend.GetKeyState(VK_SHIFT) & 0x8000, 0);

    // Each K press gives a WM_KEYDOWN and, through TranslateMsg in Pump, a WM_CHAR right after it.
    // Shift yields no character, and a press of VK_MENU arrives as WM_SYSKEYDOWN.
    std::vector<UINT> messages;
    std::vector<WPARAM> params;
    for (const TMsg& m : window.Got)
        if (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) {
            messages.push_back(m.message);
            params.push_back(m.wParam);
        }
    EXPECT_THAT(messages, ElementsAre(WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR,
                                      WM_KEYUP, WM_KEYUP, WM_SYSKEYDOWN));
    EXPECT_THAT(params, ElementsAre(VK_SHIFT, 'K', 'K', 'K', 'K', 'K', VK_SHIFT, VK_MENU));
    // Bit 30: the key was down before (a repeat, or any key up); bit 31: released.
    const auto flags = [&](std::size_t i) { return window.Input()[i].lParam >> 30 & 3; };
    // The indexes count in Input(): 1 is the first K press, 3 its repeat and 5 its release, where
    // both bits are set and give 3. They hold because the mouse rests outside this small window
    // and adds no message of its own.
    EXPECT_EQ(flags(1), 0);
    EXPECT_EQ(flags(3), 1);
    EXPECT_EQ(flags(5), 3);
}

TEST(HeadlessInput, KeysForAnotherProgramsWindowDoNotReachUs) {
    HeadlessBackend backend;
    Listener window(backend, {0, 0, 100, 100});
    const HWND other = backend.AddWindow({0, "Other", "Other", {}, true, {}});
    // The other window must take the foreground after the Listener is made, because showing the
    // Listener activates it.
    backend.SetForeground(other);
    backend.Script({10, InputEvent::Kind::KeyDown, 'A', {}, {}});
    backend.Advance(20);
    Pump(backend);
    EXPECT_TRUE(window.Input().empty());
}

// Bounds overlap on purpose: the front window was created later and lies above the back one. The
// screen point (150, 170) is inside both, goes to the front one alone and arrives there as (50,
// 70), its corner at (100, 100) taken off.
TEST(HeadlessInput, TheMouseReachesTheWindowUnderItInClientCoordinates) {
    HeadlessBackend backend;
    Listener back(backend, {0, 0, 300, 300});
    Listener front(backend, {100, 100, 200, 200});
    // Placed in the front window's client area, so on the screen it covers (110, 110) to (130,
    // 130), and the point (115, 115) falls inside it.
    Listener disabledChild(backend, {10, 10, 30, 30}, WS_CHILD | WS_VISIBLE | WS_DISABLED,
                           front.Handle);
    // Creation has messages of its own; they are pumped and dropped here so that the counts below
    // hold scripted input only.
    Pump(backend);
    back.Got.clear();
    front.Got.clear();

    backend.Script({1, InputEvent::Kind::MouseMove, 0, {50, 60}, {}});
    backend.Script({2, InputEvent::Kind::MouseMove, 0, {150, 170}, {}});
    // A button event carries no position: it happens where the last move left the mouse, here at
    // (150, 170).
    backend.Script({3, InputEvent::Kind::ButtonDown, 0, {}, MouseButton::Right});
    backend.Script({4, InputEvent::Kind::MouseMove, 0, {115, 115}, {}}); // over the child
    backend.Script({5, InputEvent::Kind::ButtonUp, 0, {}, MouseButton::Right});
    backend.Advance(10);
    Pump(backend);

    ASSERT_EQ(back.Input().size(), 1u);
    EXPECT_EQ(back.Input()[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(PointFromParam(back.Input()[0].lParam), (PixelPoint{50, 60}));
    std::vector<UINT> messages;
    for (const TMsg& m : front.Input()) messages.push_back(m.message);
    EXPECT_THAT(messages, ElementsAre(WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_RBUTTONUP));
    EXPECT_EQ(PointFromParam(front.Input()[0].lParam), (PixelPoint{50, 70}));
    // The disabled child passes the mouse to its parent; the held button shows in wParam.
    EXPECT_EQ(PointFromParam(front.Input()[2].lParam), (PixelPoint{15, 15}));
    EXPECT_EQ(front.Input()[2].wParam, MK_RBUTTON);
    EXPECT_TRUE(disabledChild.Input().empty());
}

TEST(HeadlessInput, AWindowShownUnderTheRestingMouseHearsOfItAtOnce) {
    HeadlessBackend backend; // the mouse rests in the middle of the screen
    Listener window(backend, {0, 0, 1024, 768});
    Pump(backend);
    ASSERT_EQ(window.Input().size(), 1u);
    EXPECT_EQ(window.Input()[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(PointFromParam(window.Input()[0].lParam), (PixelPoint{512, 384}));
}

// Key paths and value names are found whatever their case, but a value is read only as the type it
// was stored with. Raw holds the four bytes of a little-endian 1 and still does not read as an
// integer.
TEST(HeadlessSystem, RegistryValuesReadOnlyAsTheirOwnType) {
    HeadlessBackend backend;
    backend.SetRegistryValue("Control Panel\\desktop", "ScreenSaveUsePassword", 1);
    backend.SetRegistryValue("Control Panel\\desktop", "Wallpaper", std::string("tiles.bmp"));
    backend.SetRegistryValue("Control Panel\\desktop", "Raw",
                             std::vector<std::uint8_t>{1, 0, 0, 0});

    const auto key = backend.OpenUserKey("control panel\\Desktop", RegistryAccess::AllAccess);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(backend.ReadRegistryInteger(*key, "screensaveusepassword"), 1);
    EXPECT_EQ(backend.ReadRegistryString(*key, "Wallpaper"), "tiles.bmp");
    EXPECT_EQ(backend.ReadRegistryInteger(*key, "Wallpaper"), std::nullopt);
    EXPECT_EQ(backend.ReadRegistryInteger(*key, "Raw"), std::nullopt);
    EXPECT_EQ(backend.ReadRegistryInteger(*key, "Missing"), std::nullopt);
    // A closed key answers like a missing value, with nullopt and no exception.
    backend.CloseKey(*key);
    EXPECT_EQ(backend.ReadRegistryInteger(*key, "ScreenSaveUsePassword"), std::nullopt);

    EXPECT_FALSE(backend.OpenUserKey("Control Panel\\Mouse", RegistryAccess::Read));
    // Read-only refuses only the request for full access; the same key still opens for reading.
    backend.SetKeyReadOnly("Control Panel\\desktop");
    EXPECT_FALSE(backend.OpenUserKey("Control Panel\\desktop", RegistryAccess::AllAccess));
    EXPECT_TRUE(backend.OpenUserKey("Control Panel\\desktop", RegistryAccess::Read));
}

// Two entry-point signatures of a system library.
using AskProc = BOOL(HWND);
using TellProc = void(const char*, HWND, DWORD, DWORD);

// A library is found by its path without regard to case, and an entry point by its exact name. A
// call must use the signature the entry point was made with: asking for TellProc where AskProc was
// stored throws. Once the library is freed its handle finds nothing, and a library that was never
// added loads as 0.
TEST(HeadlessSystem, LibrariesHandOutEntryPointsThatATestWroteInCpp) {
    HeadlessOptions options;
    options.SystemDirectory = "C:\\WINDOWS\\SYSTEM\\";
    HeadlessBackend backend(options);
    std::vector<HWND> asked;
    backend.AddLibrary(backend.SystemLibraryPath("PASSWORD.CPL"),
                       {{"VerifyScreenSavePwd", EntryPoint::FromFunction<AskProc>([&](HWND w) {
                             asked.push_back(w);
                             return BOOL{0};
                         })}});
    EXPECT_EQ(backend.SystemLibraryPath("MPR.DLL"), "C:\\WINDOWS\\SYSTEM\\MPR.DLL");

    const HMODULE library = backend.LoadSystemLibrary("c:\\windows\\system\\password.cpl");
    ASSERT_NE(library, 0u);
    const EntryPoint verify = backend.FindEntryPoint(library, "VerifyScreenSavePwd");
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify.Call<AskProc>(HWND{77}), 0);
    EXPECT_THAT(asked, ElementsAre(77u));
    EXPECT_THROW(verify.Call<TellProc>("SCRSAVE", HWND{1}, 0u, 0u), std::bad_any_cast);
    EXPECT_FALSE(backend.FindEntryPoint(library, "verifyscreensavepwd")); // names are exact
    backend.FreeSystemLibrary(library);
    EXPECT_FALSE(backend.FindEntryPoint(library, "VerifyScreenSavePwd"));
    EXPECT_EQ(backend.LoadSystemLibrary("C:\\WINDOWS\\SYSTEM\\MPR.DLL"), 0u);
}

// StandIn wraps a function so that each call is noted with its name and arguments before the test
// reads the record. The loads and look-ups are noted too, while AddLibrary, which only sets the
// scene, is not.
TEST(HeadlessSystem, StandInsNoteTheirCallsInTheRecordAndGiveTheirAnswer) {
    HeadlessBackend backend;
    backend.AddLibrary(
        "X.DLL",
        {{"Ask", backend.StandIn<AskProc>("Ask", [](HWND w) { return static_cast<BOOL>(w * 2); })},
         {"Tell", backend.StandIn<TellProc>("Tell", [](const char*, HWND, DWORD, DWORD) {})}});
    const HMODULE library = backend.LoadSystemLibrary("x.dll");
    EXPECT_EQ(backend.FindEntryPoint(library, "Ask").Call<AskProc>(HWND{21}), 42);
    backend.FindEntryPoint(library, "Tell").Call<TellProc>("KEY", HWND{5}, 0u, 7u);
    EXPECT_THAT(backend.Calls(), ElementsAre("LoadLibrary(x.dll)", "GetProcAddress(Ask)", "Ask(21)",
                                             "GetProcAddress(Tell)", "Tell(KEY, 5, 0, 7)"));
}

TEST(HeadlessSystem, ARunThatKeepsNoRecordStillDoesWhatIsAsked) {
    HeadlessOptions options;
    options.KeepCalls = false;
    HeadlessBackend backend(options);
    backend.SetScreenSaverRunning(true);
    // The display count starts at 0, so one hide returns -1. It shows that the state changes
    // although nothing is noted.
    EXPECT_EQ(backend.ShowCursor(false), -1);
    backend.Record("StandIn(1)");
    backend.PostQuit(0);
    EXPECT_TRUE(backend.Calls().empty());
    EXPECT_TRUE(backend.ScreenSaverRunning());
}

// The listener is called when WM_QUIT is removed, not when it is posted or looked at. A second
// quit message is delivered like the first but does not call the listener again.
TEST(HeadlessSystem, TheRunEndsOnceWhenTheProgramTakesTheQuitMessage) {
    HeadlessBackend backend;
    int ends = 0;
    backend.SetEndListener([&ends] { ++ends; });
    backend.PostQuit(0);
    TMsg msg;
    ASSERT_TRUE(backend.PeekMsg(msg, PeekMode::NoRemove)); // a look takes nothing
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(backend.GetMsg(msg));
    EXPECT_EQ(ends, 1);
    backend.PostQuit(0);
    ASSERT_TRUE(backend.PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(ends, 1);
}

TEST(HeadlessSystem, RecordsWhatTheProgramAskedOfTheSystemInOrder) {
    HeadlessBackend backend;
    // Another program's window that answers one question.
    const HWND companion = backend.AddWindow(
        {0,
         "TfrmStartScreensaver",
         "StartScreensaver",
         {},
         true,
         [](UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_USER + 103 ? 3 : 0; }});
    backend.SetRegistryValue("Control Panel\\desktop", "ScreenSaveUsePassword", 0);

    // The calls from here on make the record. The AddWindow and SetRegistryValue above are the
    // test's own preparation and do not appear in it. WM_USER is 1024, so the two questions are
    // noted as 1127 and 1128.
    backend.SetScreenSaverRunning(true);
    EXPECT_EQ(backend.ShowCursor(false), -1);
    backend.SetEmptyCursor(true);
    EXPECT_EQ(backend.FindTopLevelWindow("TfrmStartScreensaver", "StartScreensaver"), companion);
    EXPECT_EQ(backend.SendMsg(companion, WM_USER + 103, 0, 0), 3);
    EXPECT_EQ(backend.SendMsg(companion, WM_USER + 104, 0, 0), 0);
    const auto key = backend.OpenUserKey("Control Panel\\desktop", RegistryAccess::Read);
    ASSERT_TRUE(key);
    backend.ReadRegistryInteger(*key, "ScreenSaveUsePassword");
    backend.CloseKey(*key);
    EXPECT_EQ(backend.ShowCursor(true), 0);
    backend.PostQuit(0);

    EXPECT_THAT(backend.Calls(),
                ElementsAre("SetScreenSaverRunning(1)", "ShowCursor(0)", "SetEmptyCursor(1)",
                            "FindWindow(TfrmStartScreensaver, StartScreensaver)",
                            "SendMessage(" + std::to_string(companion) + ", 1127, 0, 0)",
                            "SendMessage(" + std::to_string(companion) + ", 1128, 0, 0)",
                            "RegOpenKey(Control Panel\\desktop, read)",
                            "RegReadInteger(ScreenSaveUsePassword)", "RegCloseKey()",
                            "ShowCursor(1)", "PostQuitMessage(0)"));
    EXPECT_TRUE(backend.ScreenSaverRunning());
    EXPECT_TRUE(backend.CursorEmpty());
}

TEST(HeadlessSystem, ForegroundAndOtherProgramsWindows) {
    HeadlessBackend backend;
    // The first field asks for a given handle. It must be unused: a second window with 4242
    // throws.
    const HWND settings = backend.AddWindow({4242, "SettingsClass", "Display", {}, true, {}});
    EXPECT_THROW(backend.AddWindow({4242, "Again", "Again", {}, true, {}}), std::invalid_argument);
    backend.SetForeground(settings);
    EXPECT_EQ(backend.GetForegroundWindow(), settings);

    // Creating a visible window takes the foreground from the other program, and the program can
    // hand it back. A handle that names no window is refused and changes nothing.
    Listener ours(backend, {0, 0, 10, 10});
    EXPECT_EQ(backend.GetForegroundWindow(), ours.Handle);
    EXPECT_TRUE(backend.SetForegroundWindow(settings));
    EXPECT_EQ(backend.GetForegroundWindow(), settings);
    EXPECT_FALSE(backend.SetForegroundWindow(99));
    EXPECT_EQ(backend.GetForegroundWindow(), settings);

    // Another program's window has no queue here to be pumped, so a message posted to it is kept
    // for the test to inspect.
    EXPECT_TRUE(backend.PostMsg(settings, WM_CLOSE, 0, 0));
    ASSERT_EQ(backend.PostedToOthers().size(), 1u);
    EXPECT_EQ(backend.PostedToOthers()[0].message, WM_CLOSE);
    EXPECT_FALSE(backend.PostMsg(99, WM_CLOSE, 0, 0));

    // Removing the foreground window leaves no foreground window at all; the Listener's window
    // does not move up in its place.
    backend.RemoveWindow(settings);
    EXPECT_EQ(backend.GetForegroundWindow(), 0u);
    EXPECT_FALSE(backend.IsWindow(settings));
}

} // namespace
} // namespace tav
