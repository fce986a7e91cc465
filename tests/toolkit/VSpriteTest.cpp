/*
 * Checks how a sprite stores its position and when it meets a rectangle. Each test builds its own
 * TBoxSprite, which supplies a fixed size and empty drawing methods, so no picture or canvas is
 * needed. Positions go in through the setters and come back through the getters or GetBoundsRect.
 */
#include "tavistel/toolkit/Sprsqnce.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// A sprite of a fixed size that records the positions its SetX override was given.
class TBoxSprite : public TVSprite {
public:
    TBoxSprite(int Width, int Height) : TVSprite(nullptr), width_(Width), height_(Height) {}
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void Draw(TCanvas&, int, int, const TRect&) override {}
    void DrawScaled(TCanvas&, int, int, const TRect&, const Real6&) override {}
    void SetX(int Value) override {
        givenX.push_back(Value);
        TVSprite::SetX(Value);
    }
    std::vector<int> givenX;

private:
    int width_, height_;
};

TEST(VSprite, StartsHiddenAtTheOrigin) {
    TBoxSprite sprite(1, 1);
    EXPECT_FALSE(sprite.Visible());
    EXPECT_EQ(sprite.GetX(), 0);
    EXPECT_EQ(sprite.GetY(), 0);
    EXPECT_EQ(sprite.GetZ(), 0);
    sprite.SetVisible(true);
    EXPECT_TRUE(sprite.Visible());
}

TEST(VSprite, CoordinatesKeepTheirLow16Bits) {
    // Values wrap into the signed 16-bit range: 70000 - 65536 = 4464, and 32768 becomes -32768. A
    // value already in range, such as -1, stays as it is.
    struct Case {
        int Given, Stored;
    } cases[] = {{70000, 4464}, {32768, -32768}, {-1, -1}, {-32769, 32767}, {65536, 0}};
    for (const Case& c : cases) {
        TBoxSprite sprite(1, 1);
        sprite.SetX(c.Given);
        sprite.SetY(c.Given);
        sprite.SetZ(c.Given);
        EXPECT_EQ(sprite.GetX(), c.Stored) << c.Given;
        EXPECT_EQ(sprite.GetY(), c.Stored) << c.Given;
        EXPECT_EQ(sprite.GetZ(), c.Stored) << c.Given;
    }
}

TEST(VSprite, LeftAndTopGoThroughTheVirtualPosition) {
    TBoxSprite sprite(1, 1);
    sprite.SetLeft(5);
    sprite.SetTop(-7);
    // One entry shows that SetLeft called the virtual SetX exactly once. SetTop is checked only by
    // its result, since SetY is not overridden here.
    EXPECT_EQ(sprite.givenX, std::vector<int>{5});
    EXPECT_EQ(sprite.GetLeft(), 5);
    EXPECT_EQ(sprite.GetTop(), -7);
    EXPECT_EQ(sprite.GetY(), -7);
}

TEST(VSprite, IntersectsOnlyNonEmptyCommonParts) {
    TBoxSprite sprite(20, 20);
    sprite.SetX(10);
    sprite.SetY(10);
    EXPECT_EQ(sprite.GetBoundsRect(), Rect(10, 10, 30, 30));
    // Right and bottom are exclusive: the sprite covers 10 to 29 on both axes, so a rectangle
    // starting at 29 meets it and one starting at 30 does not.
    struct Case {
        TRect Other;
        bool Meets;
    } cases[] = {
        {Rect(29, 29, 40, 40), true}, {Rect(30, 10, 40, 30), false},
        {Rect(0, 0, 10, 10), false},  {Rect(0, 0, 11, 11), true},
        {Rect(15, 15, 16, 16), true}, {Rect(15, 15, 15, 16), false},
        {Rect(40, 40, 0, 0), false},  {Rect(-100, 20, 100, 21), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite.IntersectsRect(c.Other), c.Meets)
            << c.Other.Left << "," << c.Other.Top << "," << c.Other.Right << "," << c.Other.Bottom;
}

TEST(VSprite, NoSizeMeetsNothing) {
    // Size -1 gives the inverted bounds (3, 4, 2, 3), which even a rectangle reaching all round
    // them must not meet.
    for (int size : {-1, 0}) {
        TBoxSprite sprite(size, size);
        sprite.SetX(3);
        sprite.SetY(4);
        EXPECT_EQ(sprite.GetBoundsRect(), Rect(3, 4, 3 + size, 4 + size));
        for (const TRect& r : {Rect(-1000, -1000, 1000, 1000), Rect(2, 3, 4, 5), Rect(3, 4, 3, 4)})
            EXPECT_FALSE(sprite.IntersectsRect(r));
    }
}

} // namespace
} // namespace tav::test
