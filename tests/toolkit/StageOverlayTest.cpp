// What lies over the stage: the sprite under a point of the box, and controls in front of the
// box that keep their pixels while sprites move under them.
#include "tavistel/platform/forms/Label.h"
#include "tests/toolkit/StageFixture.h"

namespace tav::stagetest {
namespace {

// A 200 x 150 white form with a box at (10, 20, 170, 120) whose picture is yellow.
class StageOverlayTest : public StageTest {
protected:
    StageOverlayTest() : form(MakeForm()), box(MakeBox(form, Rect(10, 20, 170, 120), clYellow)) {}

    TSprite* Attached(const TBitmap& Frame, int X, int Y, int Z, bool Visible = true) {
        TSprite* sprite = MakeSprite(form, {&Frame});
        sprite->SetSpriteBox(box);
        sprite->Place(X, Y, Z, 0, Visible);
        return sprite;
    }
    // The screen's pixels over Area of the form (which lies at the screen's top-left corner).
    std::vector<std::uint32_t> OnScreen(const TRect& Area) const {
        std::vector<std::uint32_t> pixels;
        for (int y = Area.Top; y < Area.Bottom; ++y)
            for (int x = Area.Left; x < Area.Right; ++x) pixels.push_back(System.Screen().At(x, y));
        return pixels;
    }
    // A label with its own colour and black text, in front of the box.
    TLabel* Score(const TRect& Bounds) {
        auto* label = new TLabel(form);
        label->SetAutoSize(false);
        label->SetCaption("Score 120");
        label->SetColor(clAqua);
        label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        label->SetParent(form);
        Pump();
        return label;
    }

    TForm* form;
    TSpriteBox* box;
    // Opaque on the left column and at the top right; the hole and the rest are transparent.
    std::unique_ptr<TBitmap> hook = PictureOf({"rr.r", "r...", "r..."});
};

TEST_F(StageOverlayTest, TheSpriteAtAPointIsTheFrontMostOneOpaqueThere) {
    TSprite* back = Attached(*Filled(6, 6, clBlue), 0, 0, 5);
    TSprite* front = Attached(*hook, 1, 1, 0);
    TSprite* hidden = Attached(*Filled(6, 6, clLime), 0, 0, -5, false);
    front->SetHitTest(THitTest::htRect); // hit tests between sprites do not count here
    struct Case {
        int X, Y;
        TVSprite* Expected;
    } cases[] = {
        {1, 1, front},    // the front sprite's opaque corner
        {2, 2, back},     // a transparent pixel of the front sprite shows the one behind
        {4, 1, front},    // top right
        {3, 1, back},     // the gap in the top row
        {5, 5, back},     // outside the front sprite
        {6, 6, nullptr},  // outside both: the picture
        {-1, 0, nullptr}, // outside the box
        {160, 0, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(box->SpriteAt(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
    EXPECT_FALSE(hidden->Visible());
    // A sprite that draws its whole rectangle (no PlotTransparent) shows it all.
    front->SetPlotmode({TPlot::BufferBackground});
    EXPECT_EQ(box->SpriteAt(2, 2), front);
}

TEST_F(StageOverlayTest, TheSpriteAtAPointHonoursMirroringAndPerspective) {
    TSprite* sprite = Attached(*hook, 10, 10, 0);
    sprite->SetMirrorX(true); // "r.rr", "...r", "...r"
    EXPECT_EQ(box->SpriteAt(13, 12), sprite);
    EXPECT_EQ(box->SpriteAt(10, 12), nullptr);
    EXPECT_EQ(box->SpriteAt(11, 10), nullptr);
    sprite->SetMirrorY(true); // "...r", "...r", "r.rr"
    EXPECT_EQ(box->SpriteAt(10, 12), sprite);
    EXPECT_EQ(box->SpriteAt(10, 10), nullptr);

    // Twice the size at (20, 20): each frame pixel covers 2 x 2 box pixels, as drawn.
    sprite->SetMirrorX(false);
    sprite->SetMirrorY(false);
    box->ThreeD().SetEnabled(true);
    box->ThreeD().SetZDis(50);
    box->ThreeD().SetDiaF(100);
    form->Invalidate();
    Pump();
    for (int y = 18; y < 28; ++y)
        for (int x = 18; x < 30; ++x)
            EXPECT_EQ(box->SpriteAt(x, y) == sprite,
                      LetterAt(form->Canvas(), 10 + x, 20 + y) == 'r')
                << x << "," << y;
    EXPECT_EQ(box->SpriteAt(20, 20), sprite);
    EXPECT_EQ(box->SpriteAt(10, 10), nullptr); // where it stands unprojected
}

TEST_F(StageOverlayTest, AControlInFrontOfTheBoxKeepsItsPixelsAsSpritesMoveUnderIt) {
    const TRect score = Rect(40, 40, 100, 52);
    Score(score);
    const std::vector<std::uint32_t> label = OnScreen(score);
    TSprite* sprite = Attached(*Filled(10, 10, clRed), 0, 25, 0);
    System.Presented.clear();
    const std::uint64_t updates = System.Screen().Updates();
    int moves = 0;
    for (int x = 3; x < 100; x += 3, ++moves) {
        sprite->SetX(x);
        ASSERT_EQ(OnScreen(score), label) << x;
    }
    // Every move still reached the screen as one update, and the sprite shows beside the label.
    EXPECT_EQ(System.Screen().Updates(), updates + static_cast<std::uint64_t>(moves));
    EXPECT_EQ(System.Presented.size(), static_cast<std::size_t>(moves));
    EXPECT_EQ(LetterAt(form->Canvas(), 10 + 99, 20 + 34), 'r');
    EXPECT_EQ(LetterAt(form->Canvas(), 10 + 99, 20 + 35), 'y');

    // Moves gathered by the box's batch are composed the same way, in one update.
    {
        TSpriteBox::TUpdateBatch batch(*box);
        for (int x = 30; x < 60; x += 7) sprite->SetX(x);
    }
    EXPECT_EQ(OnScreen(score), label);
    EXPECT_EQ(System.Screen().Updates(), updates + static_cast<std::uint64_t>(moves) + 1);

    // Painting another part of the stage again draws no sprite over the label.
    sprite->SetX(40);
    ASSERT_EQ(OnScreen(score), label);
    form->InvalidateArea(Rect(120, 100, 130, 110));
    Pump();
    EXPECT_EQ(OnScreen(score), label);
}

TEST_F(StageOverlayTest, AControlBehindTheBoxIsCoveredByTheStage) {
    TForm* other = MakeForm(100, 80);
    auto* behind = new TLabel(other);
    behind->SetAutoSize(false);
    behind->SetColor(clAqua);
    behind->SetBounds(0, 0, 100, 80);
    behind->SetParent(other); // first in the list: drawn before the box
    TSpriteBox* stage = MakeBox(other, Rect(10, 10, 90, 70), clYellow);
    TSprite* sprite = MakeSprite(other, {Filled(10, 10, clRed).get()});
    sprite->SetSpriteBox(stage);
    sprite->Place(0, 0, 0, 0, true);
    sprite->SetX(5);
    EXPECT_EQ(LettersOf(other->Canvas(), Rect(14, 9, 26, 11)),
              (std::vector<std::string>{"????????????", "yrrrrrrrrrry"}));
}

} // namespace
} // namespace tav::stagetest
