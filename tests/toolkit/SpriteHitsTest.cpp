// Hit testing by rectangles and by pixels, and the mask comparison under the pixel test.
#include "tavistel/toolkit/MaskOverlap.h"
#include "tests/toolkit/StageFixture.h"

#include <random>

namespace tav::stagetest {
namespace {

class SpriteHitsTest : public StageTest {
protected:
    SpriteHitsTest() : form(MakeForm()), box(MakeBox(form, Rect(0, 0, 200, 150))) {}

    TSprite* OnStage(const TBitmap& Frame, int X, int Y, THitTest Mode = THitTest::htNone) {
        TSprite* sprite = MakeSprite(form, {&Frame});
        sprite->SetName("s" + std::to_string(box->SpriteCount()));
        sprite->SetSpriteBox(box);
        sprite->SetHitTest(Mode);
        sprite->Place(X, Y, 0, 0, true);
        return sprite;
    }
    // Whom the sprite hits when it moves to (X, Y), in order.
    std::vector<std::string> HitsAt(TSprite& Sprite, int X, int Y) {
        std::vector<std::string> hits;
        Sprite.OnHit = [&](TObject* Sender, TSprite* Whom) {
            EXPECT_EQ(Sender, &Sprite);
            hits.push_back(Whom->Name());
        };
        Sprite.Place(X, Y, Sprite.GetZ(), Sprite.FrameIndex(), true);
        Sprite.OnHit = {};
        return hits;
    }

    TForm* form;
    TSpriteBox* box;
    std::unique_ptr<TBitmap> square = Filled(10, 10, clRed);
};

TEST_F(SpriteHitsTest, RectanglesHitWhenTheyOverlap) {
    TSprite* s0 = OnStage(*square, 0, 0);
    TSprite* hidden = OnStage(*square, 30, 0); // s1
    OnStage(*square, 16, 0);                   // s2
    TSprite* mover = OnStage(*square, 100, 100, THitTest::htRect);
    hidden->SetVisible(false);
    int othersHit = 0;
    s0->OnHit = [&](TObject*, TSprite*) { ++othersHit; };
    struct Case {
        int X, Y;
        std::vector<std::string> Hits;
    } cases[] = {
        {5, 5, {"s0"}},  {6, 10, {}},          // touching: no overlap
        {-10, 0, {}},    {8, 2, {"s0", "s2"}}, // in depth order, once each
        {25, 0, {"s2"}},                       // the hidden s1 counts for nothing
    };
    for (const Case& c : cases) EXPECT_EQ(HitsAt(*mover, c.X, c.Y), c.Hits) << c.X << "," << c.Y;
    // Only the placed sprite learns of a hit.
    EXPECT_EQ(othersHit, 0);
}

TEST_F(SpriteHitsTest, NothingIsTestedWithoutAModeOrAHandler) {
    OnStage(*square, 0, 0);
    TSprite* mover = OnStage(*square, 100, 100);
    EXPECT_TRUE(HitsAt(*mover, 5, 5).empty());
    mover->SetHitTest(THitTest::htPixel);
    mover->OnHit = {};
    mover->SetX(4); // no handler: nothing to call
    mover->SetSpriteBox(nullptr);
    EXPECT_TRUE(HitsAt(*mover, 5, 5).empty()); // no box: no one to hit
}

TEST_F(SpriteHitsTest, PixelsHitWhereBothFramesAreOpaque) {
    // Two L shapes whose rectangles overlap while their strokes may miss each other.
    auto corner = PictureOf({
        "r....",
        "r....",
        "r....",
        "rrrrr",
    });
    auto hook = PictureOf({
        "bbbbb",
        "....b",
        "....b",
        "....b",
    });
    OnStage(*corner, 0, 0);
    TSprite* mover = OnStage(*hook, 100, 100, THitTest::htPixel);
    struct Case {
        int X, Y;
        bool Hit;
    } cases[] = {
        {1, 1, false}, // the rectangles overlap, the strokes miss: both transparent is no hit
        {1, 0, false},  {2, -2, false},
        {0, 0, true},   // the hook's top row crosses the corner's upright
        {1, 3, true},   // the two rows lie on each other
        {-4, -1, true}, // the two uprights lie on each other
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitsAt(*mover, c.X, c.Y),
                  c.Hit ? std::vector<std::string>{"s0"} : std::vector<std::string>{})
            << c.X << "," << c.Y;
    // The masks are compared as they are stored: mirrored, the hook's upright would cross the
    // corner's bottom row here.
    mover->SetMirrorX(true);
    EXPECT_TRUE(HitsAt(*mover, 1, 1).empty());
}

// The word-wise comparison against one pixel at a time, on random masks at random places,
// across word boundaries and bitmap edges.
TEST(MaskOverlap, AgreesWithAPixelByPixelTest) {
    std::mt19937 random(11);
    auto uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    auto mask = [&](int Width, int Height, int OpaquePercent) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetMonochrome(true);
        bitmap->SetSize(Width, Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (uniform(0, 99) < OpaquePercent) bitmap->Canvas().SetPixel(x, y, clBlack);
        return bitmap;
    };
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        const int percent = uniform(2, 25);
        auto a = mask(uniform(1, 200), uniform(1, 6), percent);
        auto b = mask(uniform(1, 200), uniform(1, 6), percent);
        const int ax = uniform(-10, a->Width() / 2), ay = uniform(-2, a->Height() - 1);
        const int bx = uniform(-10, b->Width() / 2), by = uniform(-2, b->Height() - 1);
        const int width = uniform(0, 200), height = uniform(0, 6);
        bool expected = false;
        for (int y = 0; y < height && !expected; ++y)
            for (int x = 0; x < width && !expected; ++x)
                expected = a->Canvas().Pixel(ax + x, ay + y) == clBlack &&
                           b->Canvas().Pixel(bx + x, by + y) == clBlack;
        ASSERT_EQ(OpaqueOverlap(*a, ax, ay, *b, bx, by, width, height), expected)
            << "round " << round;
        hits += expected;
    }
    EXPECT_GT(hits, 300); // both answers were asked for often
    EXPECT_LT(hits, 2700);
}

} // namespace
} // namespace tav::stagetest
