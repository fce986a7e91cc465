// The stage's drawing: the projection, the paint handler, redraw requests and the clipping of
// the form's canvas to the box.
#include "tavistel/platform/forms/WinControl.h"
#include "tests/toolkit/StageFixture.h"

namespace tav::stagetest {
namespace {

TEST(ThreeD, ProjectsWithTruncationAndA40BitScale) {
    // The expected values follow XDis + (X - XDis) * DiaF div (ZDis + Z), and likewise for Y; the
    // scale is DiaF / (ZDis + Z). In the fourth case X gives 10 + (0 - 10) * 100 div 50 = -10. In
    // the last, 40000 * 70000 = 2800000000 does not fit in 32 signed bits and wraps to
    // -1494967296.
    struct Case {
        int XDis, YDis, ZDis, DiaF, X, Y, Z;
        int PX, PY;
        long double Scale;
    } cases[] = {
        {0, 0, 100, 100, 40, 20, 0, 40, 20, 1.0L},
        {0, 0, 100, 100, 40, 20, 100, 20, 10, 0.5L},
        {0, 0, 2, 1, -3, 3, 0, -1, 1, 0.5L},        // -3 div 2 is -1: toward zero
        {10, 20, 50, 100, 0, 0, 0, -10, -20, 2.0L}, // around the vanishing point
        {0, 0, 100, 100, 40, 20, -200, -40, -20, -1.0L},
        {0, 0, 1, 70000, 40000, 0, 0, -1494967296, 0, 70000.0L}, // the low 32 bits
    };
    for (const Case& c : cases) {
        TThreeD threeD;
        threeD.SetXDis(c.XDis);
        threeD.SetYDis(c.YDis);
        threeD.SetZDis(c.ZDis);
        threeD.SetDiaF(c.DiaF);
        int px = 0, py = 0;
        Real6 scale;
        threeD.Project(c.X, c.Y, c.Z, px, py, scale);
        EXPECT_EQ(px, c.PX) << c.X << "," << c.Z;
        EXPECT_EQ(py, c.PY) << c.Y << "," << c.Z;
        EXPECT_EQ(scale.ToExtended(), c.Scale) << c.X << "," << c.Z;
    }
    // A third is held to 40 bits, rounded, not cut.
    TThreeD threeD;
    // Two thirds has no finite binary form, so the last bit kept shows whether the scale is
    // rounded or cut.
    threeD.SetZDis(3);
    threeD.SetDiaF(2);
    int px = 0, py = 0;
    Real6 scale;
    threeD.Project(0, 0, 0, px, py, scale);
    EXPECT_EQ(scale, Real6::FromExtended(2.0L / 3.0L));
    EXPECT_EQ(scale.Bytes()[1], 0xAB); // ...AA AB: the last bit rounded up
    // The viewer's own plane shows nothing: scale 0 at the vanishing point.
    threeD.SetXDis(7);
    // ZDis + Z is 3 - 3 = 0, so there is no quotient to take: X falls back to XDis, whatever it
    // was before.
    threeD.Project(50, 50, -3, px, py, scale);
    EXPECT_EQ(px, 7);
    EXPECT_TRUE(scale.IsZero());
}

// A 200 x 150 white form with a box at (10, 20, 170, 120) whose picture is yellow.
class StageRenderTest : public StageTest {
protected:
    // The form is declared before the box and so is set first; MakeBox needs it as owner and
    // parent.
    StageRenderTest() : form(MakeForm()), box(MakeBox(form, Rect(10, 20, 170, 120), clYellow)) {}

    // The form's letters over Area, in form coordinates.
    std::vector<std::string> Seen(const TRect& Area) { return LettersOf(form->Canvas(), Area); }
    // Wipes the canvas before asking for a paint, so that what is seen afterwards comes from the
    // paint handler and not from what earlier moves drew.
    void Repaint() {
        form->Canvas().Brush.Color = clWhite;
        form->Canvas().FillRect(Rect(0, 0, 200, 150));
        form->Invalidate();
        Pump();
    }
    // Callers follow this with a Repaint, a redraw request or a new sprite before they look at
    // pixels; they do not count on the settings alone to show anything.
    void SetThreeD(bool Enabled, int XDis, int YDis, int ZDis, int DiaF) {
        box->ThreeD().SetEnabled(Enabled);
        box->ThreeD().SetXDis(XDis);
        box->ThreeD().SetYDis(YDis);
        box->ThreeD().SetZDis(ZDis);
        box->ThreeD().SetDiaF(DiaF);
    }
    // The box is set before Place, so that placing a visible sprite already draws it on the stage.
    // ASpritePastTheEdgeIsCutAtTheBox relies on this and reads the pixels with no repaint in
    // between. The form owns the sprite.
    TSprite* Attached(const TBitmap& Frame, int X, int Y, int Z, bool Visible = true) {
        TSprite* sprite = MakeSprite(form, {&Frame});
        sprite->SetSpriteBox(box);
        sprite->Place(X, Y, Z, 0, Visible);
        return sprite;
    }

    TForm* form;
    TSpriteBox* box;
    // The middle pixel is transparent, so whatever lies behind it must show through.
    std::unique_ptr<TBitmap> red = PictureOf({"rrr", "r.r", "rrr"});
    std::unique_ptr<TBitmap> blue = PictureOf({"bb", "bb"});
};

TEST_F(StageRenderTest, PaintsThePictureThenTheVisibleSpritesInDepthOrder) {
    Attached(*red, 2, 2, 5);
    Attached(*blue, 3, 3, 1); // nearer: drawn later, on top
    // Hidden, though its depth of 0 would put it in front: if painted, it would turn the last two
    // columns of the third and fourth rows blue.
    Attached(*blue, 6, 2, 0, false);
    // Visible but without a frame: the paint must pass over it and still draw the others.
    TSprite* noFrame = MakeSprite(form, {});
    noFrame->SetSpriteBox(box);
    noFrame->SetVisible(true);
    Repaint();
    EXPECT_EQ(Seen(Rect(10, 20, 18, 26)), (std::vector<std::string>{
                                              "yyyyyyyy",
                                              "yyyyyyyy",
                                              "yyrrryyy",
                                              "yyrbbyyy",
                                              "yyrbbyyy",
                                              "yyyyyyyy",
                                          }));
    // The pixel diagonally outside the box's corner keeps the white of the form.
    EXPECT_EQ(Seen(Rect(9, 19, 10, 20)), (std::vector<std::string>{"w"}));
}

TEST_F(StageRenderTest, PaintsInPerspectiveWhenThreeDIsOn) {
    auto frame = Filled(30, 20, clRed);
    Attached(*frame, 40, 20, 100);
    SetThreeD(true, 0, 0, 100, 100);
    Repaint();
    // At (20, 10) of the box, half size: 15 x 10.
    EXPECT_EQ(LetterAt(form->Canvas(), 30, 30), 'r');
    // Form columns 30 to 44 and rows 30 to 39 are covered, so (44, 39) is the last red pixel and
    // the next column and row are yellow again.
    EXPECT_EQ(LetterAt(form->Canvas(), 44, 39), 'r');
    EXPECT_EQ(LetterAt(form->Canvas(), 45, 39), 'y');
    EXPECT_EQ(LetterAt(form->Canvas(), 44, 40), 'y');
    EXPECT_EQ(LetterAt(form->Canvas(), 29, 30), 'y');
}

TEST_F(StageRenderTest, ASpritePastTheEdgeIsCutAtTheBox) {
    auto frame = Filled(20, 20, clRed);
    // Covers 160 to 180 across and 10 to 30 down on the form, while the box ends at 170 and starts
    // at 20. The same corner is checked for a move, a full paint and hiding, since each must be
    // cut at the box.
    TSprite* sprite = Attached(*frame, 150, -10, 0);
    EXPECT_EQ(Seen(Rect(168, 18, 172, 22)),
              (std::vector<std::string>{"wwww", "wwww", "rrww", "rrww"}));
    Repaint();
    EXPECT_EQ(Seen(Rect(168, 18, 172, 22)),
              (std::vector<std::string>{"wwww", "wwww", "rrww", "rrww"}));
    sprite->SetVisible(false);
    EXPECT_EQ(Seen(Rect(168, 18, 172, 22)),
              (std::vector<std::string>{"wwww", "wwww", "yyww", "yyww"}));
}

TEST_F(StageRenderTest, ARedrawShowsThePictureAndEverySpriteThatMeetsTheArea) {
    Attached(*red, 2, 2, 5);
    Attached(*blue, 3, 3, 1);
    TSprite* hidden = Attached(*blue, 0, 0, 0, false);
    Repaint();
    // Lime is in neither the picture nor the sprites, so pixels that the redraw did not touch
    // stand out.
    form->Canvas().Brush.Color = clLime;
    form->Canvas().FillRect(Rect(0, 0, 200, 150));
    System.Presented.clear();

    box->RedrawRect(Rect(3, 1, 6, 4), 0);
    ASSERT_EQ(System.Presented.size(), 1u);
    // The area in box coordinates moved by the box's corner: 3 + 10, 1 + 20, 6 + 10, 4 + 20.
    EXPECT_EQ(System.Presented[0], (TRect{13, 21, 16, 24}));
    // Every sprite that meets the area is drawn whole, but only the area is copied.
    EXPECT_EQ(Seen(Rect(12, 20, 17, 25)), (std::vector<std::string>{
                                              "ggggg",
                                              "gyyyg",
                                              "grryg",
                                              "gbbyg",
                                              "ggggg",
                                          }));
    EXPECT_FALSE(hidden->Visible());
}

// The composition borrows the form's canvas: whatever colours, copy mode and clipping the
// canvas had neither change the picture nor get lost.
TEST_F(StageRenderTest, ARedrawLeavesTheFormsCanvasAsItWas) {
    Attached(*red, 2, 2, 5);
    Attached(*blue, 3, 3, 1);
    TCanvas& canvas = form->Canvas();
    canvas.SetTextColor(clRed);
    canvas.SetBackgroundColor(clBlue);
    // SRCINVERT combines source and destination by exclusive or, so drawing with it would spoil
    // the pixels that are already there.
    canvas.SetCopyMode(SRCINVERT);
    // Of the redrawn area (13, 21, 16, 24), this clip lets through only the pixel (13, 21).
    canvas.SelectClipRect(Rect(0, 0, 14, 22));
    box->RedrawRect(Rect(3, 1, 6, 4), 0);
    EXPECT_EQ(canvas.TextColor(), clRed);
    EXPECT_EQ(canvas.BackgroundColor(), clBlue);
    EXPECT_EQ(canvas.CopyMode(), SRCINVERT);
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 14, 22));
    canvas.SelectNoClip();
    EXPECT_EQ(Seen(Rect(13, 21, 16, 24)), (std::vector<std::string>{"yyy", "rry", "bby"}));
}

TEST_F(StageRenderTest, PicturelessAreasAreBlack) {
    Attached(*red, 100, 80, 0, false); // a frame exists, so the scratch bitmap does
    // The picture is far smaller than the box: the area from (2, 2) to (6, 6) meets it in its
    // first two rows and columns only, and the rest has nothing to show.
    box->Picture().SetGraphic(Filled(4, 4, clYellow).get());
    box->RedrawRect(Rect(2, 2, 6, 6), 0);
    EXPECT_EQ(Seen(Rect(12, 22, 16, 26)),
              (std::vector<std::string>{"yy..", "yy..", "....", "...."}));
    box->Picture().SetGraphic(nullptr);
    box->RedrawRect(Rect(0, 0, 2, 2), 0);
    EXPECT_EQ(Seen(Rect(10, 20, 12, 22)), (std::vector<std::string>{"..", ".."}));
}

TEST_F(StageRenderTest, ProjectsRedrawAreasUnlessTheyHaveNoDepth) {
    Attached(*red, 0, 0, 0); // a frame exists, so the scratch bitmap does
    // With ZDis and DiaF at 100, a Z of 100 halves the area: (40, 20) goes to (20, 10) in the box
    // and (30, 30) on the form. Sizes halfway between two numbers go to the even one, hence 2.5 to
    // 2 but 3.5 to 4. NoProjection leaves the area as given, for callers that already have box
    // coordinates.
    struct Case {
        bool Enabled;
        int ZDis;
        TRect Area;
        int Z;
        TRect Shown;
    } cases[] = {
        {true, 100, Rect(40, 20, 45, 22), 100, {30, 30, 32, 31}}, // 2.5 x 1 rounds to 2 x 1
        {true, 100, Rect(40, 20, 47, 27), 100, {30, 30, 34, 34}}, // 3.5 rounds to 4
        {true, 100, Rect(40, 20, 45, 22), NoProjection, {50, 40, 55, 42}},
        {false, -100, Rect(40, 20, 45, 22), 100, {50, 40, 55, 42}}, // 3D off: 100 - 100 is fine
    };
    for (const Case& c : cases) {
        SetThreeD(c.Enabled, 0, 0, c.ZDis, 100);
        System.Presented.clear();
        box->RedrawRect(c.Area, c.Z);
        ASSERT_EQ(System.Presented.size(), 1u);
        EXPECT_EQ(System.Presented[0], c.Shown) << c.Area.Left << "," << c.Z;
    }
    // Behind the viewer the area has no size and nothing is redrawn.
    SetThreeD(true, 0, 0, 100, 100);
    System.Presented.clear();
    // The first depth makes ZDis + Z zero, and the second makes it -50, a scale of -2; neither may
    // present a rectangle.
    box->RedrawRect(Rect(40, 20, 45, 22), -100);
    box->RedrawRect(Rect(40, 20, 45, 22), -150);
    EXPECT_TRUE(System.Presented.empty());
}

TEST_F(StageRenderTest, PerspectiveRedrawsPlaceAndScaleEachSprite) {
    auto frame = Filled(30, 20, clRed);
    SetThreeD(true, 0, 0, 100, 100);
    Attached(*frame, 40, 20, 100);
    // Such a sprite projects to the vanishing point, here the box's corner at (10, 20) on the
    // form, which is why that pixel is checked for yellow below.
    Attached(*blue, 120, 0, -100); // at the viewer's plane: never seen
    Repaint();
    form->Canvas().Brush.Color = clLime;
    form->Canvas().FillRect(Rect(0, 0, 200, 150));
    box->RedrawRect(Rect(0, 0, 160, 100), NoProjection);
    EXPECT_EQ(LetterAt(form->Canvas(), 30, 30), 'r');
    EXPECT_EQ(LetterAt(form->Canvas(), 44, 39), 'r');
    EXPECT_EQ(LetterAt(form->Canvas(), 45, 39), 'y');
    EXPECT_EQ(LetterAt(form->Canvas(), 10, 20), 'y');
}

// Every move leaves the stage as a full redraw would show it, in perspective too, where the
// areas are rounded on their own.
TEST_F(StageRenderTest, MovingSpritesLeaveNoTraceInPerspective) {
    SetThreeD(true, 80, 50, 100, 100);
    // The blue edge makes a row or column left behind by a badly rounded area visible.
    auto outlined = PictureOf({"bbbbbbbbb", "brrrrrrrb", "brrrrrrrb", "bbbbbbbbb"});
    std::vector<TSprite*> sprites;
    // Nine sprites, at depths 0 to 56, stand close enough to overlap, each at a scale of its own
    // from 1 down to 100 / 156.
    for (int z = 0; z < 60; z += 7) sprites.push_back(Attached(*outlined, 60 + z, z, z));
    for (int step = 0; step < 12; ++step)
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Neighbours go opposite ways, three pixels across and one down or up, so they pass
            // over each other. SetX and SetY are separate moves, each with its own chance to leave
            // something behind.
            const int way = i % 2 ? 3 : -3;
            sprites[i]->SetX(sprites[i]->GetX() + way);
            sprites[i]->SetY(sprites[i]->GetY() + way / 3);
        }
    // Must be read before the full redraw, which would wipe out any trace.
    const std::vector<std::string> seen = Seen(Rect(10, 20, 170, 120));
    box->RedrawRect(Rect(0, 0, 160, 100), NoProjection);
    EXPECT_EQ(seen, Seen(Rect(10, 20, 170, 120)));
}

TEST_F(StageRenderTest, ALargeRequestIsDrawnWholeAndShownOnce) {
    Attached(*red, 150, 90, 0);
    form->Canvas().Brush.Color = clLime;
    form->Canvas().FillRect(Rect(0, 0, 200, 150));
    System.Presented.clear();
    // Larger than the scratch bitmap, and reaching past the box on every side.
    box->RedrawRect(Rect(-50, -50, 500, 500), 0);
    // Checked after the call: the scratch bitmap is still narrower than the box, so it cannot have
    // held the whole area at once. Even so, just one rectangle may be presented, cut to the box.
    ASSERT_LT(TempBitmap()->Width(), 160);
    ASSERT_EQ(System.Presented.size(), 1u);
    EXPECT_EQ(System.Presented[0], (TRect{10, 20, 170, 120}));
    EXPECT_EQ(Seen(Rect(159, 109, 164, 114)), (std::vector<std::string>{
                                                  "yyyyy",
                                                  "yrrry",
                                                  "yryry",
                                                  "yrrry",
                                                  "yyyyy",
                                              }));
    // The corners just outside the box stay lime although the request reached beyond them.
    EXPECT_EQ(Seen(Rect(9, 19, 11, 21)), (std::vector<std::string>{"gg", "gy"}));
    EXPECT_EQ(Seen(Rect(169, 119, 171, 121)), (std::vector<std::string>{"yg", "gg"}));
}

TEST_F(StageRenderTest, ABoxOnAPanelShowsItsPictureAndNoSprites) {
    auto* panel = new TWinControl(form);
    panel->SetBounds(0, 0, 200, 150);
    panel->SetParent(form);
    // Sprites are drawn through the canvas of a form that is the box's direct parent; on a panel
    // there is none. The panel lies at (0, 0), so the box keeps its place on the form.
    box->SetParent(panel);
    Attached(*blue, 0, 0, 0);
    EXPECT_EQ(box->FormCanvas(), nullptr);
    Repaint();
    EXPECT_EQ(Seen(Rect(10, 20, 12, 22)), (std::vector<std::string>{"yy", "yy"}));
    System.Presented.clear();
    // With no form canvas the request must end without presenting anything.
    box->RedrawRect(Rect(0, 0, 10, 10), 0);
    EXPECT_TRUE(System.Presented.empty());
}

TEST_F(StageRenderTest, ClippingToTheBoxDoesNotNestAndGivesBackWhatWasThere) {
    TCanvas& canvas = form->Canvas();
    canvas.SelectNoClip();
    box->ClipToBox();
    EXPECT_EQ(canvas.ClipRect(), Rect(10, 20, 170, 120));
    // Changed by hand while the box is clipping, so that a second ClipToBox that acted would be
    // noticed: it would bring back (10, 20, 170, 120).
    canvas.SelectClipRect(Rect(0, 0, 5, 5));
    box->ClipToBox(); // already clipping: nothing
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 5, 5));
    box->RestoreClip();
    EXPECT_FALSE(canvas.HasClipRegion());
    // A restore without a clip in force changes nothing.
    box->RestoreClip();
    EXPECT_FALSE(canvas.HasClipRegion());

    // Overlaps the box only in part. It must come back whole, not cut down to the common part (10,
    // 20, 30, 40).
    canvas.SelectClipRect(Rect(1, 2, 30, 40));
    box->ClipToBox();
    box->RestoreClip();
    EXPECT_TRUE(canvas.HasClipRegion());
    EXPECT_EQ(canvas.ClipRect(), Rect(1, 2, 30, 40));
    canvas.SelectNoClip();
}

} // namespace
} // namespace tav::stagetest
