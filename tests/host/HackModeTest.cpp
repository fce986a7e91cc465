#include "host/HackMode.h"

#include "host/Tavistel.h"
#include "tavistel/backends/headless/HeadlessBackend.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr HWND kSaverWindow = 0x801CFB;
// Both runs of a comparison seed their random generator from it, and so dissolve alike.
constexpr std::uint32_t kTimeOfDayMs = 12345678;

HeadlessOptions Options(PixelSize screen, std::uint32_t endAfterMs) {
    HeadlessOptions options;
    options.Screen = screen;
    options.EndAfterMs = endAfterMs;
    options.TimeOfDayMs = kTimeOfDayMs;
    return options;
}

// What the screen shows once the run is over, while it still shows the program's windows
// (they go with the program); all white until then.
class EndScreen {
public:
    explicit EndScreen(HeadlessBackend& system) : pixels_(1, 1, 0x00FFFFFF) {
        system.SetEndListener([this, &system] { pixels_ = system.Screen().Pixels(); });
    }
    const PixelBuffer& Pixels() const { return pixels_; }

private:
    PixelBuffer pixels_;
};

// What the full-screen run mode shows on a screen of that size after `ms` milliseconds.
PixelBuffer RunModeScreen(PixelSize size, std::uint32_t ms) {
    HeadlessBackend system(Options(size, ms));
    const EndScreen end(system);
    EXPECT_EQ(RunProgram(system, {"/s"}), 0);
    return end.Pixels();
}

PixelBuffer Part(const PixelBuffer& screen, const TRect& where) {
    PixelBuffer part(where.Width(), where.Height(), 0);
    CopyPixels(screen.View(), part.View(), -where.Left, -where.Top);
    return part;
}

// Where the two pictures differ: how many pixels, and the first.
std::string Differences(const PixelBuffer& shown, const PixelBuffer& expected) {
    if (shown.Width() != expected.Width() || shown.Height() != expected.Height())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.At(x, y) != expected.At(x, y) && count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return std::to_string(count) + " pixels differ" + first;
}

// XScreenSaver's window on a 1024 x 768 screen, and the display mode run into it.
class HackRun {
public:
    HackRun(const TRect& bounds, std::uint32_t endAfterMs)
        : system_(Options({1024, 768}, endAfterMs)) {
        ForeignWindow window;
        window.Handle = kSaverWindow;
        window.ClassName = "XScreenSaver";
        window.Caption = "screensaver";
        window.Bounds = bounds;
        system_.AddWindow(window);
    }
    HackRun(const HackRun&) = delete;
    HackRun& operator=(const HackRun&) = delete;

    // Runs `change` once, as XScreenSaver's doing, when the virtual clock passes `ms` (the
    // clock jumps from one due time to the next: it is then at ChangedAtUs).
    void At(std::uint32_t ms, std::function<void(HeadlessBackend&)> change) {
        system_.SetClockListener(
            [this, ms, change = std::move(change)](std::uint64_t, std::uint64_t toUs) {
                if (changedAtUs_ != 0 || toUs < std::uint64_t{ms} * 1000) return;
                changedAtUs_ = toUs;
                change(system_);
            });
    }
    std::uint64_t ChangedAtUs() const { return changedAtUs_; }

    int Run(HWND window = kSaverWindow) { return RunHackMode(system_, window, errors_); }

    HeadlessBackend& System() { return system_; }
    const PixelBuffer& Screen() const { return end_.Pixels(); }
    std::string Errors() const { return errors_.str(); }

private:
    HeadlessBackend system_;
    EndScreen end_{system_};
    std::ostringstream errors_;
    std::uint64_t changedAtUs_ = 0;
};

TEST(HackMode, DrawsTheRunModeIntoTheGivenWindowAtItsSizeAndLeavesTheScreenAlone) {
    const TRect window{100, 50, 740, 530};
    HackRun run(window, 2000);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.Errors(), "");
    const PixelBuffer expected = RunModeScreen({640, 480}, 2000);
    EXPECT_EQ(Differences(Part(run.Screen(), window), expected), "0 pixels differ");

    const std::vector<std::string>& calls = run.System().Calls();
    EXPECT_THAT(calls, Contains("AdoptWindow(8396027)"));
    EXPECT_THAT(calls, Contains("EndOfRun()"));
    // No window of its own, no other instance or companion asked, no running flag, no cursor
    // hidden, no foreground taken or given back.
    for (const char* never : {"CreateWindow", "FindWindow", "SendMessage", "SetScreenSaverRunning",
                              "Cursor", "Foreground", "DestroyWindow"})
        EXPECT_THAT(calls, Not(Contains(HasSubstr(never)))) << never;
}

TEST(HackMode, FollowsTheWindowsSizeWithTheDissolveWhereItWas) {
    struct Case {
        const char* Name;
        TRect From;
        std::uint32_t ChangeAtMs;
        TRect To;
        std::uint32_t CompareAtMs;
    };
    const Case cases[] = {
        // The middle of the background on the narrow window, all of it once the window is
        // 800 wide; in the middle of the first dissolve.
        {"grown during a dissolve", {100, 50, 740, 530}, 400, {200, 100, 1000, 700}, 600},
        {"shrunk during a hold", {0, 0, 1024, 700}, 2000, {10, 20, 650, 500}, 6000},
    };
    for (const Case& c : cases) {
        HackRun run(c.From, c.CompareAtMs);
        run.At(c.ChangeAtMs,
               [&c](HeadlessBackend& system) { system.MoveWindow(kSaverWindow, c.To); });
        EXPECT_EQ(run.Run(), 0) << c.Name;
        const PixelBuffer expected = RunModeScreen({c.To.Width(), c.To.Height()}, c.CompareAtMs);
        EXPECT_EQ(Differences(Part(run.Screen(), c.To), expected), "0 pixels differ") << c.Name;
    }
}

TEST(HackMode, AWindowOverSeveralMonitorsIsLaidOutAsTheFullScreenRunIs) {
    // X's root window on a bare desktop, without XScreenSaver's window on each monitor: the
    // picture centred on the primary monitor, the others white.
    const std::vector<std::vector<Monitor>> desktops = {
        {{{0, 0, 1024, 768}, true, 96}, {{1024, 0, 1824, 600}, false, 96}},
        {{{-800, 100, 0, 700}, false, 96}, {{0, 0, 1280, 1024}, true, 96}},
    };
    for (const std::vector<Monitor>& monitors : desktops) {
        TRect desktop = monitors.front().Bounds;
        for (const Monitor& monitor : monitors) UnionRect(desktop, desktop, monitor.Bounds);
        HeadlessOptions options = Options({}, 2000);
        options.Monitors = monitors;
        HeadlessBackend fullScreen(options);
        const EndScreen fullScreenEnd(fullScreen);
        ASSERT_EQ(RunProgram(fullScreen, {"/s"}), 0);

        HeadlessBackend system(options);
        ForeignWindow root;
        root.Handle = kSaverWindow;
        root.Bounds = desktop;
        system.AddWindow(root);
        const EndScreen end(system);
        std::ostringstream errors;
        EXPECT_EQ(RunHackMode(system, kSaverWindow, errors), 0);
        EXPECT_EQ(Differences(end.Pixels(), fullScreenEnd.Pixels()), "0 pixels differ")
            << ::testing::PrintToString(desktop);
    }
}

// A system with a stand-in font rasteriser: each line of text 8 x 16 pixels a character, drawn
// as a block of its colour; the lines asked for are kept.
class TextSystem : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    std::vector<std::string> Lines;
    std::vector<std::string> Copies; // CopyToScreen(x, y, width, height)

    PixelSize MeasureTextLine(std::string_view text, std::string_view, std::int32_t) override {
        return {static_cast<std::int32_t>(8 * text.size()), 16};
    }
    void DrawTextLine(const PixelView& target, const TRect& clip, std::int32_t, std::int32_t,
                      std::string_view text, std::string_view, std::int32_t,
                      std::uint32_t colour) override {
        Lines.emplace_back(text);
        for (std::int32_t y = clip.Top; y < clip.Bottom; ++y)
            for (std::int32_t x = clip.Left; x < clip.Right; ++x) target.Row(y)[x] = colour;
    }
    void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) override {
        Copies.push_back(std::to_string(x) + ", " + std::to_string(y) + ", " +
                         std::to_string(pixels.Width) + ", " + std::to_string(pixels.Height));
        HeadlessBackend::CopyToScreen(pixels, x, y);
    }
};

TEST(HackMode, WithFpsTheUpdatesOfEachSecondAreShownInTheBottomLeftCorner) {
    for (const bool fps : {false, true}) {
        TextSystem system(Options({1024, 768}, 5500));
        ForeignWindow window;
        window.Handle = kSaverWindow;
        window.Bounds = {100, 50, 740, 530};
        system.AddWindow(window);
        const EndScreen end(system);
        std::ostringstream errors;
        EXPECT_EQ(RunHackMode(system, kSaverWindow, errors, fps), 0);
        if (!fps) {
            EXPECT_THAT(system.Lines, ::testing::IsEmpty());
            continue;
        }
        // A dissolve of 37 steps in the first second, a hold of 3.5 s, the next dissolve.
        EXPECT_THAT(system.Lines, ::testing::ElementsAre("FPS: 37.0", "FPS: 0.0", "FPS: 0.0",
                                                         "FPS: 0.0", "FPS: 37.0"));
        // "FPS: 37.0" is 72 x 16, in a box 4 pixels wider on each side, at the window's
        // bottom left corner; black on white.
        EXPECT_THAT(system.Copies, Contains("100, 506, 80, 24"));
        // A shorter reading covers the longer one before it.
        EXPECT_THAT(system.Copies, Not(Contains("100, 506, 72, 24")));
        EXPECT_EQ(end.Pixels().At(100, 529), 0x00FFFFFFu);
        EXPECT_EQ(end.Pixels().At(104, 510), 0x00000000u);
    }
}

TEST(HackMode, EndsWithZeroWhenTheWindowGoes) {
    HackRun run({0, 0, 800, 600}, 60000);
    run.At(1000, [](HeadlessBackend& system) { system.RemoveWindow(kSaverWindow); });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_NE(run.ChangedAtUs(), 0u);
    EXPECT_EQ(run.System().ElapsedUs(), run.ChangedAtUs()); // at once
    EXPECT_THAT(run.System().Calls(), Not(Contains("EndOfRun()")));
}

TEST(HackMode, SaysWhichWindowItCannotDrawInto) {
    HackRun missing({0, 0, 800, 600}, 1000);
    EXPECT_EQ(missing.Run(0x4242), 1);
    EXPECT_EQ(missing.Errors(), "tavistel: window 0x4242 does not exist\n");
    // This backend has no desktop window of its own for -root.
    HackRun root({0, 0, 800, 600}, 1000);
    EXPECT_EQ(root.Run(0), 1);
    EXPECT_EQ(root.Errors(), "tavistel: this display has no root window to draw into\n");
}

} // namespace
} // namespace tav
