/*
 * Checks how X11 key, button and motion events become Win32 input messages. Most tests let the
 * peer send made-up events straight to a window, which fixes the modifier state and the position
 * exactly. The X11RealInput tests drive the server with xdotool instead, because focus, stacking
 * and the choice of the receiving window only come into play there. In both cases the fixture
 * takes, translates and dispatches the messages and returns the input among them, which is then
 * compared in order.
 */
#include "tests/backends/x11/X11Fixture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tav {
namespace {

using namespace X11Modifier;

// 100 by 50 pixels at (10, 10), so the last client pixel is (99, 49).
constexpr TRect kBounds{10, 10, 110, 60};

// The part of a message that the tables below spell out: its number and wParam. Window, position
// and key data are checked separately where they matter.
struct Seen {
    UINT Message;
    WPARAM Param;
    friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> MessagesOf(const std::vector<TMsg>& input) {
    std::vector<Seen> seen;
    for (const TMsg& msg : input) seen.push_back({msg.message, msg.wParam});
    return seen;
}

// gtest finds this through the namespace of Seen when a comparison fails. The message is printed
// in hex, as the Win32 headers list it, and the parameter in decimal.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{0x" << std::hex << s.Message << ", " << std::dec << s.Param << "}";
}

using X11Input = X11Test;

TEST_F(X11Input, KeysArriveAsVirtualKeysWithTheCharactersOfTheKeyboardMap) {
    struct Step {
        std::string_view Key;
        bool Down;
        // The modifiers as X reports them, that is, as they were just before the event. Pressing
        // Shift_L therefore carries 0, and releasing it still carries Shift.
        unsigned State;
    };
    struct Case {
        std::string_view Name;
        std::vector<Step> Steps;
        std::vector<Seen> Expected;
    };
    // A key that makes a character is expected as a key message followed by its character, which
    // TranslateMsg adds. Control with c gives 'C' - 64 = 67 - 64 = 3. The keypad's 1 is a digit
    // with Num Lock and VK_END without, and then there is no character. Alt and F10 use the WM_SYS
    // messages.
    const Case cases[] = {
        {"letter",
         {{"a", true, 0}, {"a", false, 0}},
         {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}},
        {"shifted letter",
         {{"Shift_L", true, 0}, {"a", true, Shift}, {"a", false, Shift}, {"Shift_L", false, Shift}},
         {{WM_KEYDOWN, VK_SHIFT},
          {WM_KEYDOWN, 'A'},
          {WM_CHAR, 'A'},
          {WM_KEYUP, 'A'},
          {WM_KEYUP, VK_SHIFT}}},
        {"shifted digit",
         {{"Shift_L", true, 0}, {"1", true, Shift}},
         {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, '1'}, {WM_CHAR, '!'}}},
        {"keypad with Num Lock",
         {{"KP_1", true, NumLock}},
         {{WM_KEYDOWN, VK_NUMPAD0 + 1}, {WM_CHAR, '1'}}},
        {"keypad without Num Lock", {{"KP_1", true, 0}}, {{WM_KEYDOWN, VK_END}}},
        {"control letter",
         {{"Control_L", true, 0}, {"c", true, Control}},
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
        {"alt letter",
         {{"Alt_L", true, 0}, {"x", true, Alt}},
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}}},
        {"function keys",
         {{"F1", true, 0}, {"F1", false, 0}, {"F10", true, 0}},
         {{WM_KEYDOWN, VK_F1}, {WM_KEYUP, VK_F1}, {WM_SYSKEYDOWN, VK_F10}}},
        {"escape and punctuation",
         {{"Escape", true, 0}, {"semicolon", true, 0}},
         {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYDOWN, VK_OEM_1}, {WM_CHAR, ';'}}},
    };
    for (const Case& c : cases) {
        // Several cases end with keys still held, such as Shift in "shifted digit", and would
        // colour the next one. The window has to be made afterwards, since the old backend takes
        // its windows with it.
        Restart();
        const HWND window = Show(WS_POPUP, kBounds);
        for (const Step& step : c.Steps) Peer().SendKey(window, step.Key, step.Down, step.State);
        // Waits for as many messages as are expected but takes everything queued by then, so a
        // surplus message in the same batch shows up as a difference. Too few cost the whole
        // patience before the case fails.
        const std::vector<TMsg> input = TakeInput(c.Expected.size());
        EXPECT_EQ(MessagesOf(input), c.Expected) << c.Name;
        for (const TMsg& msg : input) EXPECT_EQ(msg.hwnd, window) << c.Name;
    }
}

TEST_F(X11Input, KeyMessagesCarryTheKeyCodeAndTheRepeatAndReleaseBits) {
    const HWND window = Show(WS_POPUP, kBounds);
    Peer().SendKey(window, "b", true);
    Peer().SendKey(window, "b", true); // held: the key repeats
    Peer().SendKey(window, "b", false);
    // Three events make five messages: each of the two presses brings a character, the release
    // none.
    const std::vector<TMsg> input = TakeInput(5);
    ASSERT_EQ(MessagesOf(input), (std::vector<Seen>{{WM_KEYDOWN, 'B'},
                                                    {WM_CHAR, 'b'},
                                                    {WM_KEYDOWN, 'B'},
                                                    {WM_CHAR, 'b'},
                                                    {WM_KEYUP, 'B'}}));
    // The layout of lParam in Win32 key messages: the repeat count in bits 0 to 15, the key code
    // in bits 16 to 23, whether the key was down before in bit 30, and whether it is being
    // released in bit 31.
    const auto code = [](const TMsg& m) { return (m.lParam >> 16) & 0xFF; };
    const auto previous = [](const TMsg& m) { return (m.lParam >> 30) & 1; };
    const auto released = [](const TMsg& m) { return (m.lParam >> 31) & 1; };
    // X key codes start at 8, and the X code is what is passed on here.
    EXPECT_GE(code(input[0]), 8);
    EXPECT_EQ(code(input[2]), code(input[0]));
    EXPECT_EQ(input[0].lParam & 0xFFFF, 1); // the repeat count
    EXPECT_EQ(previous(input[0]), 0);
    // The second press finds the key already down, which is how a receiver tells a repeat from a
    // first press. The release has the bit set as well.
    EXPECT_EQ(previous(input[2]), 1);
    EXPECT_EQ(previous(input[4]), 1);
    EXPECT_EQ(released(input[2]), 0);
    EXPECT_EQ(released(input[4]), 1);
    // The high bit means held, so it must be clear once the release has been taken.
    EXPECT_EQ(System().GetKeyState('B') & 0x8000, 0);
}

TEST_F(X11Input, MouseMessagesCarryTheButtonsAndModifiersAndClientCoordinates) {
    const HWND window = Show(WS_POPUP, kBounds);
    Peer().SendMotion(window, {5, 7});
    // X gives the state before the press, so only Shift is passed here. Win32 wants the state
    // after it, and the backend has to add the button itself: MK_LBUTTON | MK_SHIFT.
    Peer().SendButton(window, 1, true, {6, 8}, Shift);
    Peer().SendMotion(window, {9, 8}, LeftButton);
    // The reverse on release: X still lists the left button as held, and the message must not,
    // hence the 0 expected below.
    Peer().SendButton(window, 1, false, {9, 8}, LeftButton);
    Peer().SendButton(window, 3, true, {1, 2}, Control);
    Peer().SendButton(window, 2, true, {3, 4}, RightButton);
    Peer().SendButton(window, 4, true, {3, 4}); // the wheel is not mapped
    // Comes after the wheel event on purpose: a message made from the wheel would appear before
    // this move and upset the list. Eight events thus give seven messages.
    Peer().SendMotion(window, {99, 49});
    const std::vector<TMsg> input = TakeInput(7);
    EXPECT_EQ(MessagesOf(input), (std::vector<Seen>{{WM_MOUSEMOVE, 0},
                                                    {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
                                                    {WM_MOUSEMOVE, MK_LBUTTON},
                                                    {WM_LBUTTONUP, 0},
                                                    {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL},
                                                    {WM_MBUTTONDOWN, MK_MBUTTON | MK_RBUTTON},
                                                    {WM_MOUSEMOVE, 0}}));
    const PixelPoint points[] = {{5, 7}, {6, 8}, {9, 8}, {9, 8}, {1, 2}, {3, 4}, {99, 49}};
    // Bounded by both lengths, because the comparison above does not stop the test when messages
    // are lacking or surplus.
    for (std::size_t i = 0; i < input.size() && i < std::size(points); ++i) {
        EXPECT_EQ(PointFromParam(input[i].lParam), points[i]) << i;
        EXPECT_EQ(input[i].hwnd, window);
    }
    // Messages carry the cursor's screen position.
    EXPECT_EQ(input.back().pt, (PixelPoint{kBounds.Left + 99, kBounds.Top + 49}));
}

TEST_F(X11Input, ADisabledWindowGetsNoInputUntilItIsEnabledAgain) {
    const HWND disabled = Show(WS_POPUP, kBounds);
    const HWND other = Show(WS_POPUP, {200, 10, 300, 60});
    System().EnableWindow(disabled, false);
    // Puts the disabling into effect on the server before the peer, a separate client, sends its
    // events.
    System().Sync();
    Peer().SendKey(disabled, "a", true);
    Peer().SendButton(disabled, 1, true, {1, 1});
    Peer().SendKey(other, "z", true); // comes after them from the same program
    std::vector<TMsg> input = TakeInput(1);
    // If the key to the other window is the first input to arrive, the two events sent before it
    // were dropped and are not merely late.
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.front().hwnd, other);
    EXPECT_EQ(input.front().wParam, static_cast<WPARAM>('Z'));

    System().EnableWindow(disabled, true);
    System().Sync();
    Peer().SendButton(disabled, 1, true, {1, 1});
    input = TakeInput(1);
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.front().hwnd, disabled);
    EXPECT_EQ(input.front().message, WM_LBUTTONDOWN);
}

// Real input through the server, as a user's: needs xdotool.
class X11RealInput : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        // A skip in the base class only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        if (std::system("xdotool version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
    }
    static void Xdotool(const std::string& arguments) {
        // A failed ASSERT leaves only this helper, not the test that called it, which goes on and
        // fails at its own checks.
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }
};

// What is not a move, in order; everything must go to `window`, the last move to `at`.
std::vector<Seen> ButtonsAndKeys(const std::vector<TMsg>& input, HWND window, PixelPoint at) {
    std::vector<Seen> others;
    // Left empty if no move came at all, which then also differs from `at`. The number of moves is
    // left open, since the server may report one motion in several steps.
    std::optional<PixelPoint> lastMove;
    for (const TMsg& msg : input) {
        EXPECT_EQ(msg.hwnd, window);
        if (msg.message == WM_MOUSEMOVE)
            lastMove = PointFromParam(msg.lParam);
        else
            others.push_back({msg.message, msg.wParam});
    }
    EXPECT_EQ(lastMove, at);
    return others;
}

TEST_F(X11RealInput, ADisabledChildPassesTheMouseToItsParent) {
    const HWND parent = Show(WS_POPUP, {100, 100, 300, 200});
    const HWND child = Show(WS_CHILD | WS_DISABLED, {20, 10, 80, 50}, parent);
    ASSERT_NE(child, 0u);
    System().Sync();
    // The child starts at (120, 110) on the screen. The point (130, 115) is therefore (30, 15) in
    // the parent, and the parent has to get it in its own coordinates.
    Xdotool("mousemove 130 115 click 1"); // (10, 5) inside the child
    const std::vector<TMsg> input = TakeInputUntil(WM_LBUTTONUP);
    EXPECT_EQ(ButtonsAndKeys(input, parent, {30, 15}),
              (std::vector<Seen>{{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}));
    // Holds for the button messages too, whose positions ButtonsAndKeys does not look at.
    for (const TMsg& msg : input) EXPECT_EQ(PointFromParam(msg.lParam), (PixelPoint{30, 15}));
}

// As a window manager would do it: the window clicked takes the keys.
TEST_F(X11RealInput, WithoutAWindowManagerAClickFocusesTheWindowClicked) {
    const HWND dialog = Show(WS_POPUP | WS_CAPTION, {100, 100, 300, 200});
    const HWND button = Show(WS_CHILD, {10, 10, 60, 40}, dialog);
    ASSERT_NE(button, 0u);
    // Gives the focus somewhere else to be first; the dialog took it when it was shown, and the
    // click would otherwise change nothing.
    const HWND theirs = Peer().CreateWindow("Other", "Other", {400, 100, 500, 200});
    Xdotool("windowfocus --sync " + std::to_string(theirs));
    ASSERT_EQ(System().GetForegroundWindow(), theirs);
    Xdotool("mousemove 120 120 click 1"); // on the child: its top-level window takes the focus
    TakeInputUntil(WM_LBUTTONUP);
    System().Sync();
    EXPECT_EQ(System().GetForegroundWindow(), dialog);
    // X gives a key to the window of the focused one under the pointer: off the child.
    Xdotool("mousemove 250 150 key Return");
    const std::vector<TMsg> input = TakeInputUntil(WM_KEYUP);
    // The move to the new position comes before the key, so the key press is searched for and not
    // taken from the front.
    const auto key = std::find_if(input.begin(), input.end(),
                                  [](const TMsg& msg) { return msg.message == WM_KEYDOWN; });
    ASSERT_NE(key, input.end());
    EXPECT_EQ(key->hwnd, dialog);
    EXPECT_EQ(key->wParam, VK_RETURN);
}

TEST_F(X11RealInput, AFullScreenTopMostWindowTakesEveryKeyAndMove) {
    const PixelSize screen = System().ScreenSize();
    // Starts at the screen's origin, so client and screen coordinates are the same and (40, 50)
    // can be compared directly.
    const HWND full = Show(WS_POPUP, {0, 0, screen.Width, screen.Height}, 0, WS_EX_TOPMOST);
    System().Sync();
    // Another program's window comes on top and the keyboard focus goes to it.
    const HWND theirs = Peer().CreateWindow("Other", "On top", {0, 0, 300, 300});
    Xdotool("windowfocus --sync " + std::to_string(theirs));
    // The pointer is over the other window, which has the focus as well. Left to the server's
    // usual rules, move and key would both go there, so this passes only if the backend holds on
    // to pointer and keyboard for the full-screen window.
    Xdotool("mousemove 40 50 key q");
    const std::vector<TMsg> input = TakeInputUntil(WM_KEYUP);
    EXPECT_EQ(ButtonsAndKeys(input, full, {40, 50}),
              (std::vector<Seen>{{WM_KEYDOWN, 'Q'}, {WM_CHAR, 'q'}, {WM_KEYUP, 'Q'}}));
}

} // namespace
} // namespace tav
