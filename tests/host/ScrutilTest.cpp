#include "host/Scrutil.h"

#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/seam/Messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;

constexpr UINT kPing = WM_USER + 1;

// A headless system on the Windows counter's 64-per-second steps with one window of ours that
// notes what reaches it.
struct Loop {
    HeadlessBackend System;
    HWND Window = 0;
    std::vector<std::string> Log;

    explicit Loop(HeadlessOptions options = {}) : System(std::move(options)) {
        WindowParams params;
        params.ClassName = "LoopTest";
        params.Bounds = {0, 0, 10, 10};
        params.Proc = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == kPing || message == WM_KEYDOWN || message == WM_CHAR)
                Log.push_back(std::to_string(message) + ":" + std::to_string(wParam) + "@" +
                              std::to_string(System.GetTickCount()));
            return System.DefaultWindowProc(window, message, wParam, lParam);
        };
        Window = System.CreateWnd(params);
    }
};

TEST(PumpMessage, HandlesOneMessageAndLeavesTheQuitMessageAtTheHead) {
    Loop loop;
    EXPECT_FALSE(PumpMessage(loop.System)); // nothing queued
    loop.System.PostMsg(loop.Window, kPing, 1, 0);
    loop.System.PostMsg(loop.Window, kPing, 2, 0);
    EXPECT_FALSE(PumpMessage(loop.System));
    EXPECT_THAT(loop.Log, ElementsAre("1025:1@0"));
    loop.System.PostQuit(0);
    EXPECT_FALSE(PumpMessage(loop.System)); // the posted message comes first
    EXPECT_TRUE(PumpMessage(loop.System));
    EXPECT_TRUE(PumpMessage(loop.System)); // still there
    TMsg msg;
    ASSERT_TRUE(loop.System.PeekMsg(msg, PeekMode::Remove));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_THAT(loop.Log, ElementsAre("1025:1@0", "1025:2@0"));
}

TEST(PumpMessage, TranslatesKeysIntoCharacters) {
    Loop loop;
    loop.System.SetForeground(loop.Window);
    loop.System.ShowWindow(loop.Window, SW_SHOW);
    loop.System.Script({0, InputEvent::Kind::KeyDown, 'A', {}, {}});
    for (int i = 0; i < 3; ++i) PumpMessage(loop.System);
    EXPECT_THAT(loop.Log, ElementsAre("256:65@0", "258:97@0"));
}

TEST(RunUntilQuit, StepsAfterEveryPollAndOnceAfterTheQuitMessage) {
    Loop loop;
    loop.System.PostMsg(loop.Window, kPing, 1, 0);
    loop.System.PostMsg(loop.Window, kPing, 2, 0);
    std::vector<std::string> steps;
    RunUntilQuit(loop.System, [&](bool& done) {
        steps.push_back(std::to_string(loop.Log.size()) + (done ? " done" : ""));
        if (steps.size() == 3) loop.System.PostQuit(0);
    });
    // Each pass handles at most one message; the pass that finds the quit message steps too.
    EXPECT_THAT(steps, ElementsAre("1", "2", "2", "2 done"));
}

TEST(RunUntilQuit, WaitsForEachAdvanceOfTheTickCounterInsteadOfPolling) {
    HeadlessOptions options;
    const DWORD start = 0xFFFFFFE0; // the counter wraps on the way
    options.StartTick = start;
    Loop loop(options);
    HeadlessBackend& system = loop.System;
    std::vector<DWORD> stepTicks;
    DWORD due = system.GetTickCount();
    std::uint64_t passes = 0;
    RunUntilQuit(
        system,
        [&](bool& done) {
            ++passes;
            if (done || !TickReached(system.GetTickCount(), due)) return;
            stepTicks.push_back(system.GetTickCount());
            due = system.GetTickCount() + 1;
            if (stepTicks.size() == 6) system.PostQuit(0);
        },
        [&] { return std::optional<DWORD>(due); });
    // One step at once, then one at each advance of the counter: 1/64 s apart.
    EXPECT_THAT(stepTicks,
                ElementsAre(start, start + 15, start + 31, start + 46, start + 62, start + 78));
    // It sleeps a millisecond at a time, so it notices each advance within one.
    EXPECT_GE(system.ElapsedUs(), 5u * 15625u);
    EXPECT_LT(system.ElapsedUs(), 5u * 15625u + 1000u);
    // At most one pass for each millisecond that it slept, and one for each step.
    EXPECT_LE(passes, 79u + 6u + 1u);
}

TEST(RunUntilQuit, WithNothingDueItSleepsUntilTheNextMessage) {
    Loop loop;
    loop.System.SetForeground(loop.Window);
    loop.System.ShowWindow(loop.Window, SW_SHOW);
    loop.System.Script({2000, InputEvent::Kind::KeyDown, VK_ESCAPE, {}, {}});
    int passes = 0;
    RunUntilQuit(
        loop.System,
        [&](bool&) {
            ++passes;
            if (!loop.Log.empty()) loop.System.PostQuit(0);
        },
        [] { return std::optional<DWORD>(); });
    EXPECT_THAT(loop.Log, ElementsAre("256:27@2000", "258:27@2000"));
    EXPECT_LE(passes, 6);
}

TEST(TickReached, HoldsFromTheTimeOnAcrossTheWrap) {
    struct Case {
        DWORD Now, T;
        bool Reached;
    };
    const Case cases[] = {{100, 100, true},       {101, 100, true},       {99, 100, false},
                          {5, 0xFFFFFFF0, true},  {0xFFFFFFF0, 5, false}, {0, 0x7FFFFFFF, false},
                          {0, 0x80000000, false}, {0, 0x80000001, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TickReached(c.Now, c.T), c.Reached) << c.Now << " " << c.T;
}

} // namespace
} // namespace tav
