// clang-format off
#include "tests/backends/x11/X11Fixture.h"

#include <gmock/gmock.h>
#include <string>

// Xlib's macros (None among them) only after GoogleTest, whose names they would replace.
#include "backends/x11/X11Session.h"
#include "backends/x11/X11Text.h"
// clang-format on

namespace tav {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;

using X11TextLines = X11Test;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// What drawing one line changed on a white 120 x 40 area.
struct Drawn {
    PixelBuffer Pixels{120, 40, kWhite};
    PixelRect Changed;      // the smallest rectangle holding every changed pixel
    bool OnlyBlends = true; // every changed pixel lies between white and the colour

    Drawn(X11Backend& system, const PixelRect& clip, PixelPoint at, const char* text,
          std::uint32_t colour) {
        system.DrawTextLine(Pixels.View(), clip, at.X, at.Y, text, "Arial", 12, colour);
        for (std::int32_t y = 0; y < Pixels.Height(); ++y)
            for (std::int32_t x = 0; x < Pixels.Width(); ++x) {
                const std::uint32_t p = Pixels.At(x, y);
                if (p == kWhite) continue;
                Changed = Changed.Union({x, y, x + 1, y + 1});
                // Red over white keeps full red and equal green and blue; black keeps grey.
                const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (colour == 0x00FF0000 ? (r != 0xFF || g != b) : (r != g || g != b))
                    OnlyBlends = false;
            }
    }
};

TEST_F(X11TextLines, ArialIsDrawnWithTheClosestInstalledSansSerifFace) {
    X11Session session("");
    X11Text text(session);
    EXPECT_THAT(text.FamilyOf("Arial", 12),
                AnyOf(Eq("Arial"), Eq("Liberation Sans"), Eq("DejaVu Sans")));
    EXPECT_THAT(text.FamilyOf("No Such Face", 12), AnyOf(Eq("Liberation Sans"), Eq("DejaVu Sans")));
    EXPECT_EQ(text.FamilyOf("Arial", 0), "");
}

TEST_F(X11TextLines, ACellIsTheLinesAdvanceWideAndTheFontsHeightHigh) {
    const PixelSize one = System().MeasureTextLine("W", "Arial", 12);
    EXPECT_GT(one.Width, 0);
    EXPECT_GE(one.Height, 12);
    EXPECT_EQ(System().MeasureTextLine("WWW", "Arial", 12), (PixelSize{3 * one.Width, one.Height}));
    EXPECT_EQ(System().MeasureTextLine("", "Arial", 12).Width, 0);
    EXPECT_GT(System().MeasureTextLine("W", "Arial", 24).Height, one.Height);
}

TEST_F(X11TextLines, GlyphsBlendTheColourIntoTheirCellAndStayInsideTheClip) {
    const PixelSize cell = System().MeasureTextLine("Hello", "Arial", 12);
    struct Case {
        const char* What;
        PixelRect Clip;
        std::uint32_t Colour;
        PixelRect Bound; // where changes may be
    };
    const PixelRect whole{0, 0, 120, 40};
    const PixelRect cellAt{10, 8, 10 + cell.Width, 8 + cell.Height};
    const PixelRect leftHalf{0, 0, 10 + cell.Width / 2, 40};
    const Case cases[] = {
        {"black", whole, 0x00000000, cellAt},
        {"red", whole, 0x00FF0000, cellAt},
        {"clipped", leftHalf, 0x00000000, cellAt.Intersect(leftHalf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Drawn drawn(System(), c.Clip, {10, 8}, "Hello", c.Colour);
        EXPECT_FALSE(drawn.Changed.Empty());
        EXPECT_EQ(drawn.Changed.Intersect(c.Bound), drawn.Changed);
        EXPECT_TRUE(drawn.OnlyBlends);
    }
}

TEST_F(X11TextLines, ALineOutsideTheTargetChangesNothing) {
    const Drawn drawn(System(), {0, 0, 120, 40}, {-200, -100}, "Hello", 0);
    EXPECT_TRUE(drawn.Changed.Empty());
}

} // namespace
} // namespace tav
