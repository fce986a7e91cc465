// The sprite's frame selection, drawing, mirroring, transparent colour, attaching and copies.
#include "tests/toolkit/StageFixture.h"

namespace tav::stagetest {
namespace {

// Holds two pictures for the frames. The arrow looks different under each mirroring, and its dots
// are transparent; the bar has another size, so a change of frame shows in the width and height.
class SpriteTest : public StageTest {
protected:
    std::unique_ptr<TBitmap> arrow = PictureOf({"rr.", "r..", "..g"});
    std::unique_ptr<TBitmap> bar = PictureOf({"bbbb"});
};

TEST_F(SpriteTest, DrawsItsCurrentFrameOntoAnyCanvasWithoutShowingItself) {
    TForm* form = MakeForm();
    TSprite* sprite = MakeSprite(form, {arrow.get(), bar.get()});
    const std::uint64_t updates = System.Screen().Updates();
    sprite->SetFrameIndex(1);
    EXPECT_EQ(System.Screen().Updates(), updates); // hidden: nothing drawn anywhere
    EXPECT_EQ(sprite->GetWidth(), 4);
    EXPECT_EQ(sprite->GetHeight(), 1);
    sprite->SetFrameIndex(0);
    EXPECT_EQ(sprite->GetWidth(), 3);

    auto target = Filled(5, 4, clWhite);
    // The position counts from the rectangle's top left corner: (1, 0) in a rectangle at (1, 1)
    // puts the arrow at (2, 1). Row 0 and column 0 stay white, and a rectangle reaching past the
    // canvas does no harm.
    sprite->Draw(target->Canvas(), 1, 0, Rect(1, 1, 99, 99));
    EXPECT_EQ(LettersOf(target->Canvas(), Rect(0, 0, 5, 4)),
              (std::vector<std::string>{"wwwww", "wwrrw", "wwrww", "wwwwg"}));
    sprite->SetPlotmode(TPlotMode{TPlot::BufferBackground});
    // In this mode the dots are written as well and replace the white that showed through before.
    // The empty rectangle does not cut the frame off; the whole picture lands at its corner.
    sprite->Draw(target->Canvas(), 0, 0, Rect(0, 0, 0, 0));
    EXPECT_EQ(LettersOf(target->Canvas(), Rect(0, 0, 3, 3)),
              (std::vector<std::string>{"rr.", "r..", "..g"}));
}

TEST_F(SpriteTest, MirroringShowsInEveryDraw) {
    // Made without an owner, so the test deletes it at the end.
    TSprite* sprite = MakeSprite(nullptr, {arrow.get()});
    sprite->SetFrameIndex(0);
    struct Case {
        bool X, Y;
        std::vector<std::string> Seen;
    } cases[] = {
        {false, false, {"rrw", "rww", "wwg"}},
        {true, false, {"wrr", "wwr", "gww"}},
        {false, true, {"wwg", "rww", "rrw"}},
        {true, true, {"gww", "wwr", "wrr"}},
    };
    for (const Case& c : cases) {
        // Both flags are set for every case, so none depends on the one before. For X alone the
        // row "rr." turns into ".rr" and shows as "wrr" on white.
        sprite->SetMirrorX(c.X);
        sprite->SetMirrorY(c.Y);
        auto target = Filled(3, 3, clWhite);
        sprite->Draw(target->Canvas(), 0, 0, Rect(0, 0, 3, 3));
        EXPECT_EQ(LettersOf(target->Canvas(), Rect(0, 0, 3, 3)), c.Seen) << c.X << c.Y;
    }
    delete sprite;
}

TEST_F(SpriteTest, SelectsFramesByNameAndIndex) {
    TSprite sprite(nullptr);
    // These take indexes 0 to 11. "None" follows at 12, "none" at 13 and the name of 80 letters at
    // 14, which the checks below count on.
    for (char name : std::string("abcdefghijkl"))
        sprite.FrameList()->AddPicture(std::string(1, name), *bar);
    sprite.FrameList()->AddPicture("None", *bar);
    sprite.FrameList()->AddPicture("none", *bar);
    sprite.FrameList()->AddPicture(std::string(80, 'x'), *bar);

    // Starts away from 0, so that selecting "a" is a real change of index.
    sprite.SetFrameIndex(5);
    sprite.SetCurrentFrame("a");
    EXPECT_EQ(sprite.FrameIndex(), 0);
    sprite.SetFrameIndex(-1); // at run time -1 changes nothing
    EXPECT_EQ(sprite.FrameIndex(), 0);
    sprite.SetCurrentFrame(""); // nor does the empty name
    EXPECT_EQ(sprite.FrameIndex(), 0);
    sprite.SetCurrentFrame("None"); // "None" exactly means no change
    EXPECT_EQ(sprite.FrameIndex(), 0);
    sprite.SetCurrentFrame("none"); // any other spelling is a name
    EXPECT_EQ(sprite.FrameIndex(), 13);
    EXPECT_EQ(sprite.CurrentFrame(), "none");
    // The 81 characters lose their final "b" and then equal the stored name at index 14.
    sprite.SetCurrentFrame(std::string(80, 'x') + "b"); // names are cut to 80 characters
    EXPECT_EQ(sprite.FrameIndex(), 14);

    try {
        // Frame names are matched with their letter case, unlike sequence names: "a" exists, "A"
        // does not. The failed call leaves the index where it was.
        sprite.SetCurrentFrame("A");
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "Frame not found: A");
    }
    EXPECT_EQ(sprite.FrameIndex(), 14);
    // At run time the index goes unchecked to Place; the hidden sprite keeps it.
    sprite.SetFrameIndex(40);
    EXPECT_EQ(sprite.FrameIndex(), 40);
    // Index 40 lies past the last frame, 14. The setter accepts it, and the error comes only when
    // the size has to be read from the frame list.
    EXPECT_THROW(sprite.GetWidth(), EListError);
}

TEST_F(SpriteTest, DesignModeChecksTheIndexAndMovesNothing) {
    TSprite sprite(nullptr);
    sprite.SetDesigning(true);
    try {
        // The upper limit in the message is the frame count less one, so an empty list gives -1
        // and even index 0 is refused. With the 12 frames added below it becomes 11.
        sprite.SetFrameIndex(0);
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "Frameindex should be between -1 and -1");
    }
    for (int i = 0; i < 12; ++i) sprite.FrameList()->AddPicture("f" + std::to_string(i), *bar);
    try {
        sprite.SetFrameIndex(12);
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "Frameindex should be between -1 and 11");
    }
    sprite.SetFrameIndex(11);
    EXPECT_EQ(sprite.FrameIndex(), 11);
    // In design mode the empty name clears the selection to -1, whereas at run time it changes
    // nothing.
    sprite.SetCurrentFrame("");
    EXPECT_EQ(sprite.FrameIndex(), -1);
    EXPECT_EQ(sprite.CurrentFrame(), "");

    int moves = 0;
    sprite.OnMove = [&](TObject*, int&, int&) { ++moves; };
    sprite.SetX(10);
    sprite.SetVisible(true);
    // Place is ignored in design mode just like SetX and SetVisible: no move event is raised, X
    // stays 0 and the sprite stays hidden.
    sprite.Place(1, 2, 3, 4, true);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(sprite.GetX(), 0);
    EXPECT_FALSE(sprite.Visible());
}

TEST_F(SpriteTest, TransparentColourRebuildsTheMasksOfEveryCopy) {
    TForm* form = MakeForm();
    TSprite* sprite = MakeSprite(form, {arrow.get()});
    TSprite* copy = TSprite::CreateCopy(*sprite);
    const std::uint64_t updates = System.Screen().Updates();
    sprite->SetTransparent(clRed);
    // The colour is set on the source only; the copy reports it too, as both use the same frame
    // list.
    EXPECT_EQ(copy->Transparent(), clRed);
    EXPECT_EQ(System.Screen().Updates(), updates);
    copy->SetFrameIndex(0);
    auto target = Filled(3, 3, clWhite);
    copy->Draw(target->Canvas(), 0, 0, Rect(0, 0, 3, 3));
    // Red no longer draws, so white stays in its place, while the dots, transparent until now, are
    // drawn as ordinary pixels.
    EXPECT_EQ(LettersOf(target->Canvas(), Rect(0, 0, 3, 3)),
              (std::vector<std::string>{"ww.", "w..", "..g"}));
}

TEST_F(SpriteTest, AttachingToTheSameBoxTwiceKeepsOneEntry) {
    TForm* form = MakeForm();
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 100, 100));
    TSprite* first = MakeSprite(form, {bar.get()});
    TSprite* second = MakeSprite(form, {bar.get()});
    first->SetSpriteBox(box);
    second->SetSpriteBox(box);
    // Attaching again takes the sprite out of the list and puts it in anew. The count stays 2, but
    // the order turns from first, second to second, first.
    first->SetSpriteBox(box);
    ASSERT_EQ(box->SpriteCount(), 2);
    EXPECT_EQ(box->Sprites(0), second);
    EXPECT_EQ(box->Sprites(1), first); // placed anew, behind its equals in the list
    first->SetSpriteBox(nullptr);
    EXPECT_EQ(box->SpriteCount(), 1);
    // Deleting a sprite that is still attached also removes it from its box.
    delete second;
    EXPECT_EQ(box->SpriteCount(), 0);
}

TEST_F(SpriteTest, ACopySharesTheListsAndTakesOverTheState) {
    TForm* form = MakeForm();
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 100, 100));
    TSprite* source = MakeSprite(form, {arrow.get(), bar.get()});
    // This sequence has no steps. It can still be selected by name; it is Play that refuses an
    // empty one.
    auto walk = std::make_unique<TSequence>(source);
    walk->SetName("Walk");
    source->SequenceList()->Add(std::move(walk));
    source->SetSpriteBox(box);
    source->Place(12, 34, 5, 1, false);
    // Selected in lower case on purpose: the copy's GetSequenceName gives "Walk", the spelling
    // stored in the sequence.
    source->SetSequenceName("walk");
    source->SetRepeatCount(3);
    // Set after the sequence, since selecting one resets the index. The copy starts at step 0 all
    // the same, so the step index is not taken over while the repeat count is.
    source->SetStepIndex(2);
    source->SetHitTest(THitTest::htRect);
    source->SetMirrorY(true);
    source->SetPlotmode(TPlotMode{TPlot::PlotTransparent});
    source->SetTag(9);
    int hits = 0;
    source->OnHit = [&](TObject*, TSprite*) { ++hits; };
    // Made visible just before copying, to show that the copy starts hidden whatever the source's
    // state.
    source->SetVisible(true);

    TSprite* copy = TSprite::CreateCopy(*source);
    EXPECT_EQ(copy->Owner(), form);
    EXPECT_TRUE(copy->SharesLists());
    EXPECT_EQ(copy->FrameList(), source->FrameList());
    EXPECT_EQ(copy->SequenceList(), source->SequenceList());
    EXPECT_EQ(copy->SpriteBox(), box);
    EXPECT_EQ(box->SpriteCount(), 2);
    EXPECT_EQ(copy->GetX(), 12);
    EXPECT_EQ(copy->GetY(), 34);
    EXPECT_EQ(copy->GetZ(), 5);
    EXPECT_EQ(copy->FrameIndex(), 1);
    EXPECT_EQ(copy->GetSequenceName(), "Walk");
    EXPECT_EQ(copy->RepeatCount(), 3);
    EXPECT_EQ(copy->StepIndex(), 0);
    EXPECT_EQ(copy->HitTest(), THitTest::htRect);
    EXPECT_TRUE(copy->MirrorY());
    EXPECT_EQ(copy->Plotmode(), TPlotMode{TPlot::PlotTransparent});
    EXPECT_EQ(copy->Tag(), 9);
    EXPECT_FALSE(copy->Visible());
    EXPECT_FALSE(copy->Timer().Enabled());
    // Handlers are taken over as well: calling the copy's own OnHit raises the counter that the
    // source's handler captured.
    copy->OnHit(copy, source);
    EXPECT_EQ(hits, 1);

    // The copy never frees the lists it shares.
    delete copy;
    EXPECT_EQ(source->FrameList()->Count(), 2);
    EXPECT_EQ(source->SequenceList()->Count(), 1);
}

TEST_F(SpriteTest, SequenceSelectionIgnoresLetterCaseAndFailsForUnknownNames) {
    TSprite sprite(nullptr);
    auto walk = std::make_unique<TSequence>(&sprite);
    walk->SetName("Walk");
    sprite.SequenceList()->Add(std::move(walk));
    // Set to 4 so that the return to 0 on selecting a sequence can be seen.
    sprite.SetStepIndex(4);
    sprite.SetSequenceName("WALK");
    EXPECT_EQ(sprite.CurrentSequence(), sprite.SequenceList()->Sequences(0));
    EXPECT_EQ(sprite.StepIndex(), 0);
    sprite.SetStepIndex(4);
    try {
        sprite.SetSequenceName("Run");
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "SequenceByName: Run not found");
    }
    // The lookup fails before anything changes: the old sequence stays selected and its step index
    // stays 4.
    EXPECT_EQ(sprite.GetSequenceName(), "Walk");
    EXPECT_EQ(sprite.StepIndex(), 4);
    // The empty name is not looked up as a sequence; it clears the selection without an error.
    sprite.SetSequenceName("");
    EXPECT_EQ(sprite.CurrentSequence(), nullptr);
}

} // namespace
} // namespace tav::stagetest
