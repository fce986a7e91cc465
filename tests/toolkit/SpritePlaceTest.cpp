// Place: events, stored state, and the updates that bring the screen up to date, on a box and
// straight on the owner form.
#include "tests/toolkit/StageFixture.h"

#include <random>

namespace tav::stagetest {
namespace {

// Checks what a sprite has redrawn when its position, frame, depth or visibility changes. On a
// box, each request is recorded on its way to RedrawRect and then carried out, so areas and pixels
// can both be checked; straight on the form, System.Presented takes the place of that record.
// Tests clear these records after the setup, so that only the calls under test are counted. Event
// handlers log or count their calls, and pixels are read back from the canvases as letters.
class TLoggingBox : public TSpriteBox {
public:
    using TSpriteBox::TSpriteBox;
    struct Request {
        TRect Area;
        int Z;
        friend bool operator==(const Request&, const Request&) = default;
    };
    std::vector<Request> Requests;
    void RedrawRect(const TRect& Area, int Z) override {
        // Noted first and then passed on: without the base call the box's own redraw would be
        // lost, and the pixel check on the form's canvas depends on it.
        Requests.push_back({Area, Z});
        TSpriteBox::RedrawRect(Area, Z);
    }
};

class SpritePlaceTest : public StageTest {
protected:
    SpritePlaceTest() : form(MakeForm()) {}

    TLoggingBox* LoggingBox() {
        auto* box = new TLoggingBox(form);
        box->SetBounds(0, 0, 200, 150);
        // The temporary bitmap dies at the end of this statement, so its pointer must not be used
        // later. Its yellow is the 'y' that a test reads beside the sprite.
        box->Picture().SetGraphic(Filled(200, 150, clYellow).get());
        box->SetParent(form);
        Pump();
        return box;
    }

    TForm* form;
    std::unique_ptr<TBitmap> square = Filled(20, 20, clRed);
};

struct TMoveCase {
    int X, Y;
    std::vector<TRect> Areas; // combined: one; separate: the old area, then the new one
};

// The square moves from (0, 0). One area results when on both axes the two sizes added, 20 + 20 =
// 40, exceed the extent of the union: 25 by 25 for (5, 5), 39 by 20 for (19, 0). One failing axis
// is enough for two areas: (15, 25) spans only 35 across but 45 down.
const TMoveCase MoveCases[] = {
    {5, 5, {Rect(0, 0, 25, 25)}},
    {20, 0, {Rect(0, 0, 20, 20), Rect(20, 0, 40, 20)}}, // touching: 20 + 20 is not above 40
    {19, 0, {Rect(0, 0, 39, 20)}},
    {15, 25, {Rect(0, 0, 20, 20), Rect(15, 25, 35, 45)}}, // 40 is not above 45
};

TEST_F(SpritePlaceTest, TheUpdateTableWithoutABox) {
    for (const TMoveCase& c : MoveCases) {
        TSprite* sprite = MakeSprite(form, {square.get()}, true);
        System.Presented.clear();
        sprite->Place(c.X, c.Y, 0, 0, true);
        EXPECT_EQ(System.Presented, c.Areas) << c.X << "," << c.Y;
        // The old area shows the form again, the new one the sprite.
        EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), c.X == 0 && c.Y == 0 ? 'r' : 'w');
        EXPECT_EQ(LettersOf(form->Canvas(), Rect(c.X, c.Y, c.X + 20, c.Y + 20)),
                  std::vector<std::string>(20, std::string(20, 'r')));
        sprite->SetVisible(false);
        // 40 by 45 pixels hold every position in the table: x ends at 20 + 20, y at 25 + 20. All
        // white means that hiding put the form's own pixels back.
        EXPECT_EQ(LettersOf(form->Canvas(), Rect(0, 0, 40, 45)),
                  std::vector<std::string>(45, std::string(40, 'w')));
        delete sprite;
    }
}

TEST_F(SpritePlaceTest, TheUpdateTableOnABox) {
    TLoggingBox* box = LoggingBox();
    for (const TMoveCase& c : MoveCases) {
        TSprite* sprite = MakeSprite(form, {square.get()});
        sprite->SetSpriteBox(box);
        sprite->Place(0, 0, 3, 0, true);
        box->Requests.clear();
        sprite->Place(c.X, c.Y, 3, 0, true);
        std::vector<TLoggingBox::Request> expected;
        for (const TRect& area : c.Areas) expected.push_back({area, 3});
        EXPECT_EQ(box->Requests, expected) << c.X << "," << c.Y;
        // The box lies at (0, 0) on the form, so box coordinates serve for the form's canvas as
        // well.
        EXPECT_EQ(LetterAt(form->Canvas(), c.X + 10, c.Y + 10), 'r');
        delete sprite;
    }
}

TEST_F(SpritePlaceTest, ChangesOfFrameDepthAndVisibility) {
    TLoggingBox* box = LoggingBox();
    auto tall = Filled(10, 30, clBlue);
    TSprite* sprite = MakeSprite(form, {square.get(), tall.get()});
    sprite->SetSpriteBox(box);
    sprite->Place(10, 10, 5, 0, true);
    box->Requests.clear();

    sprite->SetFrameIndex(1); // in place: the union of both frames
    sprite->SetZ(6);          // flat stage: depth changes are combined too
    sprite->SetVisible(false);
    sprite->SetVisible(true);
    // The first area is 20 by 30, as wide as the red frame and as high as the blue one; after that
    // only the 10 by 30 frame counts. The depth change asks once, with the new depth 6.
    EXPECT_EQ(box->Requests, (std::vector<TLoggingBox::Request>{
                                 {Rect(10, 10, 30, 40), 5},
                                 {Rect(10, 10, 20, 40), 6},
                                 {Rect(10, 10, 20, 40), 6}, // hiding: only the old area
                                 {Rect(10, 10, 20, 40), 6}, // showing: only the new area
                             }));

    box->ThreeD().SetEnabled(true);
    box->ThreeD().SetZDis(100);
    box->ThreeD().SetDiaF(100);
    box->Requests.clear();
    sprite->SetZ(7);  // in perspective the two areas have their own depths
    sprite->SetY(11); // and are redrawn apart even at one depth
    // Each call gives the old area with the old depth, then the new area with the new depth. SetY
    // moves by one pixel, which on the flat stage would give one area, since 30 + 30 is above the
    // union's height of 31.
    EXPECT_EQ(box->Requests, (std::vector<TLoggingBox::Request>{
                                 {Rect(10, 10, 20, 40), 6},
                                 {Rect(10, 10, 20, 40), 7},
                                 {Rect(10, 10, 20, 40), 7},
                                 {Rect(10, 11, 20, 41), 7},
                             }));
}

TEST_F(SpritePlaceTest, EventsComeInOrderAndMayMoveTheTarget) {
    TLoggingBox* box = LoggingBox();
    TSprite* other = MakeSprite(form, {square.get()});
    other->SetSpriteBox(box);
    other->Place(100, 0, 0, 0, true);
    TSprite* sprite = MakeSprite(form, {square.get()});
    sprite->SetSpriteBox(box);
    sprite->SetHitTest(THitTest::htRect);
    std::vector<std::string> log;
    sprite->OnMove = [&](TObject* Sender, int& X, int& Y) {
        EXPECT_EQ(Sender, sprite);
        log.push_back("Move " + std::to_string(X) + "," + std::to_string(Y));
        // The handlers write to the target itself: OnMove3D already sees X = 100, which puts the
        // sprite over the other one.
        X = 100;
    };
    sprite->OnMove3D = [&](TObject*, int& X, int& Y, int& Z) {
        log.push_back("Move3D " + std::to_string(X) + "," + std::to_string(Y) + "," +
                      std::to_string(Z));
        Y = 65540; // stored as 4
    };
    sprite->OnHit = [&](TObject* Sender, TSprite* Whom) {
        EXPECT_EQ(Sender, sprite);
        log.push_back(std::string("Hit ") + (Whom == other ? "other" : "?") + " at " +
                      std::to_string(sprite->GetX()) + "," + std::to_string(sprite->GetY()));
    };
    sprite->Place(3, 4, 5, 0, true);
    // The hit comes last and reads the stored position. The squares share the rows from 4 to 19;
    // their depths, 5 and 0, play no part.
    EXPECT_EQ(log, (std::vector<std::string>{"Move 3,4", "Move3D 100,4,5", "Hit other at 100,4"}));
    // The events come on every call, also when nothing changes, and a hidden sprite tests no hits.
    log.clear();
    sprite->Redraw();
    sprite->SetVisible(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Move 100,4", "Move3D 100,4,5", "Hit other at 100,4",
                                             "Move 100,4", "Move3D 100,4,5"}));
    // The comparison takes the whole number: 65536 goes through Place, 0 is stored.
    log.clear();
    sprite->OnMove = [&](TObject*, int& X, int&) { log.push_back("Move " + std::to_string(X)); };
    sprite->OnMove3D = {};
    sprite->Place(0, 0, 0, 0, false);
    // SetX compares 65536 with the stored 0 before the number is cut to 16 bits. Cut first, it
    // would equal the stored value, and no event would come.
    sprite->SetX(65536);
    EXPECT_EQ(log, (std::vector<std::string>{"Move 0", "Move 65536"}));
    EXPECT_EQ(sprite->GetX(), 0);
}

TEST_F(SpritePlaceTest, AFreePendingSpriteOnlyRaisesItsMoveEvents) {
    TSprite* sprite = MakeSprite(form, {square.get()}, true);
    int moves = 0;
    sprite->OnMove = [&](TObject*, int&, int&) { ++moves; };
    sprite->Release();
    EXPECT_TRUE(sprite->FreePending());
    EXPECT_FALSE(sprite->Visible());
    // Release hides the sprite, and that may raise a move event too.
    moves = 0;
    System.Presented.clear();
    // The move event still comes, but the target is then dropped: position, visibility and screen
    // stay as they were.
    sprite->Place(50, 50, 1, 0, true);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(sprite->GetX(), 0);
    EXPECT_FALSE(sprite->Visible());
    EXPECT_TRUE(System.Presented.empty());
}

TEST_F(SpritePlaceTest, WithoutBufferingTheOldPictureStays) {
    TSprite* sprite = MakeSprite(form, {square.get()});
    sprite->SetPlotmode(TPlotMode{TPlot::PlotTransparent});
    sprite->Place(0, 0, 0, 0, true);
    sprite->SetX(30);
    EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), 'r');
    EXPECT_EQ(LetterAt(form->Canvas(), 49, 19), 'r');

    // On a box the picture goes into the box's picture bitmap.
    TLoggingBox* box = LoggingBox();
    sprite->SetSpriteBox(box);
    sprite->SetX(60);
    // Without a background to put back, the sprite is drawn directly and the box gets no redraw
    // request.
    EXPECT_TRUE(box->Requests.empty());
    TCanvas& picture = box->Canvas();
    EXPECT_EQ(LetterAt(picture, 60, 0), 'r');
    EXPECT_EQ(LetterAt(picture, 59, 0), 'y');
}

TEST_F(SpritePlaceTest, TheFormKeepsTheBackgroundUnderAMovingSprite) {
    // A patterned form, and a sprite with holes and two frames wandering over it.
    TCanvas& canvas = form->Canvas();
    std::mt19937 random(3);
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clWhite};
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            canvas.SetPixel(x, y, colours[std::uniform_int_distribution<int>(0, 4)(random)]);
    auto before = std::make_unique<TBitmap>();
    before->SetSize(200, 150);
    BitBlt(before->Canvas(), 0, 0, 200, 150, &canvas, 0, 0, SRCCOPY);
    auto ring = PictureOf({"bbbb", "b..b", "b..b", "bbbb"});
    auto bar = PictureOf({"gggggg", "g....g"});
    TSprite* sprite = MakeSprite(form, {ring.get(), bar.get()});
    sprite->SetMirrorX(true);
    auto uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    // The walk starts in the form's corner and may leave its edges; about one step in six hides
    // the sprite. C++ leaves open in which order the arguments draw their random numbers, so one
    // seed can give different walks, and the check below must hold for any of them.
    for (int step = 0; step < 300; ++step)
        sprite->Place(sprite->GetX() + uniform(-5, 5), sprite->GetY() + uniform(-5, 5), 0,
                      uniform(0, 1), uniform(0, 5) > 0);
    sprite->SetVisible(false);
    EXPECT_EQ(LettersOf(canvas, Rect(0, 0, 200, 150)),
              LettersOf(before->Canvas(), Rect(0, 0, 200, 150)));
}

TEST_F(SpritePlaceTest, MirroredSpritesLookMirroredOnTheForm) {
    auto arrow = PictureOf({"rrb"});
    TSprite* sprite = MakeSprite(form, {arrow.get()}, true);
    EXPECT_EQ(LettersOf(form->Canvas(), Rect(0, 0, 3, 1)), (std::vector<std::string>{"rrb"}));
    sprite->SetMirrorX(true);
    EXPECT_EQ(LettersOf(form->Canvas(), Rect(0, 0, 3, 1)), (std::vector<std::string>{"brr"}));
    sprite->SetPlotmode(TPlotMode{TPlot::PlotTransparent});
    sprite->SetX(1);
    // The old "brr" stays at 0 to 2 and the new one is drawn at 1 to 3: the b at 0 is left from
    // the old picture, the rest is new.
    EXPECT_EQ(LettersOf(form->Canvas(), Rect(0, 0, 4, 1)), (std::vector<std::string>{"bbrr"}));
}

TEST_F(SpritePlaceTest, WhereThereIsNothingToDrawOn) {
    // An owner that is not a form: the events run, then the canvas cannot be had.
    TComponent owner(nullptr);
    TSprite* sprite = MakeSprite(&owner, {square.get()});
    int moves = 0;
    sprite->OnMove = [&](TObject*, int&, int&) { ++moves; };
    // The error comes before anything is stored, so position and visibility keep their old values,
    // unlike with a bad frame index.
    EXPECT_THROW(sprite->Place(5, 6, 7, 0, true), EInvalidCast);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(sprite->GetX(), 0);
    EXPECT_FALSE(sprite->Visible());

    // No owner and no box: the sprite keeps its state and draws nowhere.
    TSprite loose(nullptr);
    loose.FrameList()->AddPicture("a", *square);
    System.Presented.clear();
    loose.Place(5, 6, 7, 0, true);
    // 5 + 20 and 6 + 20: the new place is stored although nothing was drawn.
    EXPECT_EQ(loose.GetBoundsRect(), Rect(5, 6, 25, 26));
    EXPECT_TRUE(loose.Visible());
    EXPECT_EQ(loose.Background(), nullptr);
    EXPECT_TRUE(System.Presented.empty());
}

TEST_F(SpritePlaceTest, AFrameBeyondTheListFailsAfterTheStateIsStored) {
    TLoggingBox* box = LoggingBox();
    TSprite* sprite = MakeSprite(form, {square.get()});
    sprite->SetSpriteBox(box);
    sprite->SetHitTest(THitTest::htRect);
    int hits = 0;
    sprite->OnHit = [&](TObject*, TSprite*) { ++hits; };
    box->Requests.clear();
    // The list holds one frame, so index 3 is past its end. The sprite keeps the new position and
    // the bad index, and the error leaves Place before a redraw is requested.
    EXPECT_THROW(sprite->Place(8, 9, 1, 3, true), EListError);
    EXPECT_EQ(sprite->GetX(), 8);
    EXPECT_EQ(sprite->FrameIndex(), 3);
    EXPECT_TRUE(sprite->Visible());
    EXPECT_TRUE(box->Requests.empty());
    EXPECT_EQ(hits, 0);
}

} // namespace
} // namespace tav::stagetest
