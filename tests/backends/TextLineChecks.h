// What a backend with a font rasteriser does with lines of text, checked alike on each: a cell
// as wide as the line's advance and as high as the font, glyphs that blend the colour into the
// target only inside their cell and the clip.
#pragma once

#include "tavistel/platform/seam/Backend.h"

#include <gtest/gtest.h>

namespace tav::textcheck {

inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kRed = 0x00FF0000;

// What drawing one line in Arial 12 changed on a white 120 x 40 area.
struct Drawn {
    PixelBuffer Pixels{120, 40, kWhite};
    TRect Changed;          // the smallest rectangle holding every changed pixel
    bool OnlyBlends = true; // every changed pixel lies between white and the colour

    Drawn(Backend& system, const TRect& clip, PixelPoint at, const char* text,
          std::uint32_t colour) {
        system.DrawTextLine(Pixels.View(), clip, at.X, at.Y, text, "Arial", 12, colour);
        for (std::int32_t y = 0; y < Pixels.Height(); ++y)
            for (std::int32_t x = 0; x < Pixels.Width(); ++x) {
                const std::uint32_t p = Pixels.At(x, y);
                if (p == kWhite) continue;
                Changed = Changed.Union({x, y, x + 1, y + 1});
                // Red over white keeps full red and equal green and blue; black keeps grey.
                const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (colour == kRed ? (r != 0xFF || g != b) : (r != g || g != b)) OnlyBlends = false;
            }
    }
};

inline void ExpectCellsOfTheLinesAdvanceAndTheFontsHeight(Backend& system) {
    const PixelSize one = system.MeasureTextLine("W", "Arial", 12);
    EXPECT_GT(one.Width, 0);
    EXPECT_GE(one.Height, 12);
    EXPECT_EQ(system.MeasureTextLine("WWW", "Arial", 12), (PixelSize{3 * one.Width, one.Height}));
    EXPECT_EQ(system.MeasureTextLine("", "Arial", 12).Width, 0);
    EXPECT_GT(system.MeasureTextLine("W", "Arial", 24).Height, one.Height);
}

inline void ExpectGlyphsBlendedInsideTheirCellAndTheClip(Backend& system) {
    const PixelSize cell = system.MeasureTextLine("Hello", "Arial", 12);
    struct Case {
        const char* What;
        TRect Clip;
        std::uint32_t Colour;
        TRect Bound; // where changes may be
    };
    const TRect whole{0, 0, 120, 40};
    const TRect cellAt{10, 8, 10 + cell.Width, 8 + cell.Height};
    const TRect leftHalf{0, 0, 10 + cell.Width / 2, 40};
    const Case cases[] = {
        {"black", whole, 0x00000000, cellAt},
        {"red", whole, kRed, cellAt},
        {"clipped", leftHalf, 0x00000000, cellAt.Intersect(leftHalf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Drawn drawn(system, c.Clip, {10, 8}, "Hello", c.Colour);
        EXPECT_FALSE(drawn.Changed.Empty());
        EXPECT_EQ(drawn.Changed.Intersect(c.Bound), drawn.Changed);
        EXPECT_TRUE(drawn.OnlyBlends);
    }
    const Drawn outside(system, whole, {-200, -100}, "Hello", 0);
    EXPECT_TRUE(outside.Changed.Empty());
}

} // namespace tav::textcheck
