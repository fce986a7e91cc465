/*
 * Tables of rectangles and colours run through the free rectangle functions and the colour
 * conversions. Each rectangle pair is intersected and united, and the Boolean answer has to agree
 * with the emptiness of the rectangle written out. The colour checks go both ways between TColor,
 * with red in the low byte, and pixels, with red in the high byte.
 */
#include "tavistel/platform/graphics/Color.h"
#include "tavistel/platform/graphics/Rect.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(Rect, IntersectionAndUnion) {
    struct Case {
        TRect a, b;
        TRect intersection; // (0, 0, 0, 0) when empty
        TRect united;
    } cases[] = {
        {Rect(0, 0, 20, 20), Rect(5, 5, 25, 25), Rect(5, 5, 20, 20), Rect(0, 0, 25, 25)},
        {Rect(0, 0, 20, 20), Rect(20, 0, 40, 20), TRect{}, Rect(0, 0, 40, 20)}, // touching
        {Rect(-13, 208, 653, 271), Rect(0, 0, 640, 480), Rect(0, 208, 640, 271),
         Rect(-13, 0, 653, 480)},
        {Rect(0, 0, 20, 20), Rect(30, 30, 30, 40), TRect{}, Rect(0, 0, 20, 20)}, // b empty
        {Rect(5, 5, 5, 9), Rect(1, 1, 1, 1), TRect{}, TRect{}},                  // both empty
    };
    for (const Case& c : cases) {
        // Starts with four nonzero sides, so an empty result passes only if the function really
        // writes (0, 0, 0, 0).
        TRect r{1, 2, 3, 4};
        EXPECT_EQ(IntersectRect(r, c.a, c.b), !IsRectEmpty(c.intersection));
        EXPECT_EQ(r, c.intersection);
        EXPECT_EQ(UnionRect(r, c.a, c.b), !IsRectEmpty(c.united));
        EXPECT_EQ(r, c.united);
    }
    EXPECT_EQ(Rect(3, 4, 10, 6).Width(), 7);
    EXPECT_EQ(Rect(3, 4, 10, 6).Height(), 2);
    EXPECT_TRUE(IsRectEmpty(Rect(3, 4, 2, 9)));
    // Sides past 32 bits saturate instead of wrapping to a negative width.
    EXPECT_EQ(Rect(INT32_MIN, 0, INT32_MAX, 1).Width(), INT32_MAX);
    // INT32_MIN - INT32_MAX is -4294967295, which stops at INT32_MIN.
    EXPECT_EQ(Rect(0, INT32_MAX, 1, INT32_MIN).Height(), INT32_MIN);
}

TEST(Color, ConversionAtTheEdge) {
    EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
    EXPECT_EQ(ColorToPixel(clNavy), 0x000080u);
    EXPECT_EQ(ColorToPixel(0x00563412), 0x123456u);
    // The top byte is dropped and the outer two colour bytes change places: 12 34 56 becomes 56 34
    // 12.
    EXPECT_EQ(PixelToColor(0xAB123456), 0x563412u);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0u);
    EXPECT_EQ(ColorToPixel(clBtnFace), 0xF0F0F0u);
    EXPECT_EQ(ColorToRGB(0x02123456), 0x123456u); // palette-relative colours draw as RGB
}

} // namespace
} // namespace tav
