// Drawing behind the seam: the program's icon from its largest image, and lines of
// text with GDI.
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tavistel/platform/seam/IconDrawing.h"
#include "tests/backends/TextLineChecks.h"

#include <gtest/gtest.h>
#include <string>

namespace tav {
namespace {

constexpr std::uint32_t kGround = 0x00336699;

// The system blends the translucent pixels of an icon with alpha by its own rounding: one level
// either way in each channel.
bool WithinALevel(std::uint32_t drawn, std::uint32_t expected) {
    for (const int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((drawn >> shift) & 0xFF) -
                               static_cast<int>((expected >> shift) & 0xFF);
        if (difference < -1 || difference > 1) return false;
    }
    return true;
}

TEST(Win32Drawing, TheProgramsIconIsDrawnAsTheSeamDrawsItsPixels) {
    Win32Backend system;
    WindowParams params;
    params.ClassName = "Win32DrawingTest";
    params.Caption = "Win32 drawing test";
    params.Style = WS_POPUP;
    params.Bounds = {0, 0, 152, 112};
    params.Background = kGround;
    params.Proc = [&system](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return system.DefaultWindowProc(w, m, wp, lp);
    };
    const HWND window = system.CreateWnd(params);
    ASSERT_NE(window, 0u);
    const IconImage icon = system.ProgramIcon();
    ASSERT_FALSE(icon.Pixels.empty());
    // Twice the size in the middle, and cut off at the top left.
    for (const TRect where : {TRect{44, 24, 108, 88}, TRect{-12, -17, 52, 47}}) {
        SCOPED_TRACE(std::to_string(where.Left) + ", " + std::to_string(where.Top));
        PixelBuffer expected(152, 112, kGround);
        DrawIconImage(icon, expected.View(), where);
        const PixelView store = system.BackingStore(window);
        ASSERT_EQ(store.Width, 152);
        for (std::int32_t y = 0; y < store.Height; ++y)
            for (std::int32_t x = 0; x < store.Width; ++x) store.Row(y)[x] = kGround;

        ASSERT_TRUE(system.DrawProgramIcon(window, where));
        const PixelView drawn = system.BackingStore(window);
        int differing = 0;
        for (std::int32_t y = 0; y < drawn.Height; ++y)
            for (std::int32_t x = 0; x < drawn.Width; ++x)
                differing += !WithinALevel(drawn.Row(y)[x], expected.At(x, y));
        EXPECT_EQ(differing, 0);
    }
    EXPECT_FALSE(system.DrawProgramIcon(0, {0, 0, 64, 64}));
}

TEST(Win32Drawing, ACellIsTheLinesAdvanceWideAndTheFontsHeightHigh) {
    Win32Backend system;
    textcheck::ExpectCellsOfTheLinesAdvanceAndTheFontsHeight(system);
}

TEST(Win32Drawing, GlyphsBlendTheColourIntoTheirCellAndStayInsideTheClip) {
    Win32Backend system;
    textcheck::ExpectGlyphsBlendedInsideTheirCellAndTheClip(system);
}

} // namespace
} // namespace tav
