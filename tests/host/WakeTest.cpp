/*
 * Checks what ends a running screensaver and what it ignores: keys, mouse moves and presses, a
 * password check and system messages. A run counts as closed once the backend has recorded
 * PostQuitMessage(0). Several tests call the form's handlers directly on a RunFixture, which gives
 * exact control over key, shift state and position; one drives the whole program with "/s" to
 * check the order in which the system gets its state back. The form must be shown before its
 * handlers are called.
 */
#include "host/Scrpass.h"
#include "host/Tavistel.h"
#include "tavistel/platform/seam/Messages.h"
#include "tests/host/RunFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav::runtest {
namespace {

using ::testing::ElementsAre;

const TShiftState kNoShift{};
const TShiftState kShift{TShiftStateItem::ssShift};

bool Closed(const HeadlessBackend& system) {
    return system.Called("PostQuitMessage(0)");
}

// The hidden text takes nine characters: a capital K with Shift, five small letters without it,
// and three digits. Shift itself is swallowed while a capital is expected but does not advance the
// index.
TEST(HiddenKeys, EachKeyIsSwallowedWhileItContinuesTheTextAndAnyOtherEndsTheRun) {
    struct Press {
        TKeyCode Key;
        TShiftState Shift;
    };
    // The press of Shift itself already arrives with ssShift in its state.
    const Press shift{VK_SHIFT, kShift};
    const Press capitalK{'K', kShift};
    auto plain = [](TKeyCode key) { return Press{key, kNoShift}; };
    const std::vector<Press> wholeText = {shift,      capitalK,   plain('A'), plain('V'),
                                          plain('N'), plain('U'), plain('P'), plain('4'),
                                          plain('7'), plain('2')};
    // Works on a copy, so wholeText stays as it is for the other cases.
    auto then = [&wholeText](std::vector<Press> more) {
        std::vector<Press> presses = wholeText;
        presses.insert(presses.end(), more.begin(), more.end());
        return presses;
    };
    struct Case {
        const char* Label;
        std::vector<Press> Presses;
        bool LastCloses;       // every press before the last is swallowed
        // Not looked at when LastCloses is set; the 0 in those rows has no meaning.
        std::int32_t KeyIndex; // after the presses, when the run goes on
        bool HiddenFrame;
    };
    // Traced through: Shift leaves KeyIndex at 0, K makes it 1, the five letters 6, and the digit
    // 4 makes it 7 whether Shift is held or not. The final 2 completes the text, which sets the
    // index back to 0 and asks for the hidden frame. That wish outlives a later wrong key.
    const Case cases[] = {
        {"Shift repeats while a capital is expected",
         {shift, shift, shift, capitalK},
         false,
         1,
         false},
        {"the capital's key without Shift", {plain('K')}, true, 0, false},
        {"a small letter typed with Shift held", {shift, capitalK, {'A', kShift}}, true, 0, false},
        {"Shift where a small letter is expected", {shift, capitalK, shift}, true, 0, false},
        {"Shift where a digit is expected",
         {shift, capitalK, plain('A'), plain('V'), plain('N'), plain('U'), plain('P'), shift},
         true,
         0,
         false},
        {"a digit typed with Shift held",
         {shift,
          capitalK,
          plain('A'),
          plain('V'),
          plain('N'),
          plain('U'),
          plain('P'),
          {'4', kShift}},
         false,
         7,
         false},
        // Keypad 1 is 'a', F7 'v', the decimal point 'n', F6 'u', F1 'p'.
        {"keypad and function keys with the codes of small letters",
         {shift, capitalK, plain(VK_NUMPAD0 + 1), plain(VK_F1 + 6), plain(VK_DECIMAL),
          plain(VK_F1 + 5), plain(VK_F1), plain('4'), plain('7'), plain('2')},
         false,
         0,
         true},
        {"the whole text", wholeText, false, 0, true},
        {"after the whole text a key starts from the beginning", then({plain('A')}), true, 0, true},
        {"after the whole text Shift begins it again", then({shift}), false, 0, true},
        {"Control", {shift, plain(VK_CONTROL)}, true, 0, false},
        {"Alt", {plain(VK_MENU)}, true, 0, false},
        {"any other key", {plain(VK_ESCAPE)}, true, 0, false},
    };
    for (const Case& c : cases) {
        // A new run for each case, since the key index, the hidden frame and the recorded quit
        // message would otherwise carry over.
        RunFixture run(Screen(800, 600));
        run.Form->Show();
        for (std::size_t i = 0; i < c.Presses.size(); ++i) {
            // A copy, because FormKeyDown takes the key by reference and sets it to 0 to swallow
            // it.
            TKeyCode key = c.Presses[i].Key;
            run.Form->FormKeyDown(run.Form, key, c.Presses[i].Shift);
            const bool last = i + 1 == c.Presses.size();
            if (last && c.LastCloses) {
                // The key that ends the run is not swallowed.
                EXPECT_EQ(key, c.Presses[i].Key) << c.Label;
                EXPECT_TRUE(Closed(run.System)) << c.Label;
            } else {
                EXPECT_EQ(key, 0) << c.Label << ", press " << i;
                EXPECT_FALSE(Closed(run.System)) << c.Label << ", press " << i;
            }
        }
        if (!c.LastCloses) {
            EXPECT_EQ(run.Form->KeyIndex(), c.KeyIndex) << c.Label;
        }
        EXPECT_EQ(run.Form->HiddenFrameWanted(), c.HiddenFrame) << c.Label;
    }
}

TEST(MouseWake, TheFirstMoveOnlyRecordsAndAnyOtherMoveOrPressEnds) {
    struct Case {
        const char* Label;
        std::vector<TPoint> Moves;
        bool Press;
        bool Closes;
    };
    const Case cases[] = {
        {"the first move", {{300, 200}}, false, false},
        {"a move to the same place", {{300, 200}, {300, 200}}, false, false},
        {"one pixel right", {{300, 200}, {301, 200}}, false, true},
        {"one pixel up", {{300, 200}, {300, 199}}, false, true},
        {"a press without a move", {}, true, true},
    };
    for (const Case& c : cases) {
        RunFixture run(Screen(800, 600));
        run.Form->Show();
        for (const TPoint& p : c.Moves) run.Form->FormMouseMove(run.Form->sbStage, {}, p.X, p.Y);
        if (c.Press) run.Form->FormMouseDown(run.Form->sbStage, TMouseButton::mbRight, {}, 10, 10);
        EXPECT_EQ(Closed(run.System), c.Closes) << c.Label;
        // Closing does not forget the position, and a press alone does not record one.
        EXPECT_EQ(run.Form->MouseKnown(), !c.Moves.empty()) << c.Label;
    }
}

TEST(MouseWake, ARefusedPasswordKeepsTheRunAndRecordsTheMouseAnew) {
    RunFixture run(Screen(800, 600));
    // With this value set, a wake-up has to pass the password check before the run may close.
    run.System.SetRegistryValue("Control Panel\\desktop", "ScreenSaveUsePassword", 1);
    BOOL answer = 0;
    int asked = 0;
    run.System.AddLibrary("C:\\Windows\\System32\\PASSWORD.CPL",
                          {{"VerifyScreenSavePwd", run.System.StandIn<VerifyScreenSavePwdProc>(
                                                       "VerifyScreenSavePwd", [&](HWND) {
                                                           ++asked;
                                                           return answer;
                                                       })}});
    run.Form->Show();
    run.Form->FormMouseMove(run.Form, {}, 10, 10);
    run.Form->FormMouseMove(run.Form, {}, 11, 10);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Closed(run.System));
    // Forgetting the position matters: otherwise the jump from (11, 10) to (400, 300) below would
    // count as a wake-up and ask for the password again straight away.
    EXPECT_FALSE(run.Form->MouseKnown());
    EXPECT_TRUE(run.System.ScreenSaverRunning());
    EXPECT_EQ(run.System.CursorCount(), 0);
    // The next move only records where the mouse is now.
    run.Form->FormMouseMove(run.Form, {}, 400, 300);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(run.Form->MouseKnown());
    answer = 1;
    // One pixel away from the newly recorded position, so the password is asked for a second time
    // and now accepted.
    run.Form->FormMouseMove(run.Form, {}, 400, 301);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Closed(run.System));
}

TEST(MouseWake, AnAcceptedCloseEndsTheRunAndGivesTheSystemBackItsState) {
    constexpr HWND kSettings = 4242;
    HeadlessOptions options = Screen(1024, 768, 60'000);
    // The mouse rests in the middle when the form shows; then it moves by one pixel.
    HeadlessBackend system(options);
    system.AddWindow({kSettings, "SettingsClass", "Display Properties", {}, true, {}});
    system.SetForeground(kSettings);
    // One pixel right of the middle, (512, 384). The resting position has already been recorded,
    // so this single scripted move is enough to end the run.
    system.Script({2000, InputEvent::Kind::MouseMove, 0, {513, 384}, {}});
    EXPECT_EQ(RunProgram(system, {"/s"}), 0);
    EXPECT_FALSE(system.Called("EndOfRun()"));
    EXPECT_FALSE(system.ScreenSaverRunning());
    EXPECT_FALSE(system.CursorEmpty());
    // In this order: the flag, the cursor, the quit message; and the foreground last.
    std::vector<std::string> closing;
    // The exact strings with 0 leave out the matching calls with 1 from the start of the run.
    // SetForegroundWindow is taken with whatever handle it has, so a stray call for another window
    // would show up.
    for (const std::string& call : system.Calls())
        if (call == "SetScreenSaverRunning(0)" || call == "SetEmptyCursor(0)" ||
            call == "PostQuitMessage(0)" || call.rfind("SetForegroundWindow", 0) == 0)
            closing.push_back(call);
    EXPECT_THAT(closing, ElementsAre("SetScreenSaverRunning(0)", "SetEmptyCursor(0)",
                                     "PostQuitMessage(0)", "SetForegroundWindow(4242)"));
    EXPECT_EQ(system.Calls().back(), "SetForegroundWindow(4242)");
    EXPECT_EQ(system.GetForegroundWindow(), kSettings);
    // The run began as the system expects: flag set, cursor hidden, the instance's caption.
    EXPECT_TRUE(system.Called("SetScreenSaverRunning(1)"));
    EXPECT_TRUE(system.Called("SetEmptyCursor(1)"));
    EXPECT_TRUE(system.Called("CreateWindow(TfrmScreensaver, FindWindow: Tavistel Screensaver)"));
}

TEST(SystemMessages, CloseRequestsAreRefusedAndScreensaveCommandsSwallowed) {
    RunFixture run(Screen(800, 600));
    run.Form->Show();
    const HWND window = run.Form->Handle();
    // SendMsg delivers at once, so the result can be checked on the next line. Default handling of
    // WM_CLOSE would destroy the window.
    run.System.SendMsg(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.System.IsWindow(window));
    EXPECT_TRUE(run.Form->Visible());
    EXPECT_FALSE(Closed(run.System));
    // Windows uses the low four bits of a WM_SYSCOMMAND parameter itself, so the command has to be
    // recognised with some of them set. The result 1 shows that the form answered it.
    EXPECT_EQ(run.System.SendMsg(window, WM_SYSCOMMAND, SC_SCREENSAVE | 0x3, 0), 1);
    // Zero tells the system that the background was not erased.
    EXPECT_EQ(run.System.SendMsg(window, WM_ERASEBKGND, 0, 0), 0);
}

} // namespace
} // namespace tav::runtest
