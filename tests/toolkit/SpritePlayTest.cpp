// Sequence playback on the sprite's timer, on the virtual clock.
#include "tests/toolkit/StageFixture.h"

namespace tav::stagetest {
namespace {

// One step of a test sequence. DX, DY and DZ are the move that goes with the step, and Delay is in
// seconds: 0.1 becomes a timer interval of 100 ms.
struct TStepSpec {
    std::string Frame;
    int DX = 0, DY = 0, DZ = 0;
    long double Delay = 0;
};

// Builds a sequence from Steps and moves it into the sprite's list, which owns it from then on. An
// empty Steps still adds a named sequence, which is how the fixture gets one that Play refuses.
void AddSequence(TSprite& Sprite, const std::string& Name, const std::vector<TStepSpec>& Steps) {
    auto sequence = std::make_unique<TSequence>(&Sprite);
    sequence->SetName(Name);
    for (const TStepSpec& spec : Steps) {
        auto step = std::make_unique<TFrameRef>(&Sprite);
        step->SetFrameName(spec.Frame);
        step->SetDX(spec.DX);
        step->SetDY(spec.DY);
        step->SetDZ(spec.DZ);
        step->SetDelay(Real6::FromExtended(spec.Delay));
        sequence->Add(std::move(step));
    }
    Sprite.SequenceList()->Add(std::move(sequence));
}

class SpritePlayTest : public StageTest {
protected:
    SpritePlayTest() : form(MakeForm()) {
        // The frames get the names "a", "b" and "c" in the order given, so index 2 is "c". The
        // step names below depend on this.
        sprite = MakeSprite(form, {a.get(), b.get(), c.get()}, true);
        // One full pass takes 100 + 200 + 300 = 600 ms and moves X by 1 + 2 + 3 = 6. The expected
        // times and positions in the tests follow from these sums.
        AddSequence(*sprite, "Steps",
                    {{"a", 1, 0, 0, 0.1L}, {"b", 2, 0, 0, 0.2L}, {"c", 3, 0, 0, 0.3L}});
        AddSequence(*sprite, "Empty", {});
        sprite->OnFinishSequence = [this](TObject* Sender, int& Count) {
            EXPECT_EQ(Sender, sprite);
            // Logged before onFinish runs, so finished holds the count as the sprite passed it,
            // not what a test's handler then puts in its place.
            finished.push_back(Count);
            if (onFinish) onFinish(Count);
        };
    }
    // Ticks the sprite's sequence as its timer would.
    void Tick(int Times = 1) {
        // Calls the tick directly, so the virtual clock does not advance and the timer's interval
        // plays no part.
        for (int i = 0; i < Times; ++i) sprite->SequenceTick();
    }

    std::unique_ptr<TBitmap> a = Filled(2, 2, clRed);
    std::unique_ptr<TBitmap> b = Filled(2, 2, clLime);
    std::unique_ptr<TBitmap> c = Filled(2, 2, clBlue);
    TForm* form;
    TSprite* sprite;
    std::vector<int> finished;
    std::function<void(int&)> onFinish;
};

TEST_F(SpritePlayTest, PlaysTheStepsOnItsTimerAndStopsAfterTheLastPass) {
    // The sequence was added as "Steps"; the lower-case name finds it because the lookup ignores
    // letter case.
    sprite->Play("steps", 2);
    EXPECT_EQ(sprite->CurrentFrame(), "a");
    EXPECT_TRUE(sprite->Timer().Enabled());
    struct Move {
        std::uint32_t At;
        int X;
        std::uint32_t Interval; // in force until this tick
        bool operator==(const Move&) const = default;
    };
    std::vector<Move> moves;
    std::vector<std::uint32_t> finishes;
    sprite->OnMove = [&](TObject*, int& X, int&) {
        // The interval is read inside the move event, before the next step's delay replaces it.
        // The move at 300 ms therefore still sees the 200 of step "b".
        moves.push_back({NowMs(), X, sprite->Timer().Interval()});
    };
    onFinish = [&](int&) { finishes.push_back(NowMs()); };
    RunFor(2000);
    // Each step shows for its delay; its move comes with the next step's frame.
    EXPECT_EQ(moves,
              (std::vector<Move>{
                  {100, 1, 100}, {300, 3, 200}, {600, 6, 300}, {700, 7, 100}, {900, 9, 200}}));
    EXPECT_EQ(finishes, (std::vector<std::uint32_t>{600, 1200}));
    // The count is lowered before the event: 2 passes report 1 and then 0, and 0 ends playback.
    EXPECT_EQ(finished, (std::vector<int>{1, 0}));
    // The last step's move is not applied; its frame stays.
    EXPECT_FALSE(sprite->Timer().Enabled());
    EXPECT_EQ(sprite->Timer().Interval(), 300u);
    EXPECT_EQ(sprite->CurrentFrame(), "c");
    EXPECT_EQ(sprite->GetX(), 9);
    // Frame "c" is blue and still stands at X 9, because the pass that ended at 1200 ms left out
    // the last move of 3.
    EXPECT_EQ(LetterAt(form->Canvas(), 9, 0), 'b');
}

TEST_F(SpritePlayTest, EndlessPlayCountsNothingDown) {
    sprite->Play("Steps", -1);
    RunFor(1800);
    EXPECT_EQ(finished, (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(sprite->Timer().Enabled());
    // 1800 ms hold three passes of 600 ms, and 3 * 6 = 18. The last step's move counts in each of
    // them, since playback goes on.
    EXPECT_EQ(sprite->GetX(), 18);
}

TEST_F(SpritePlayTest, TheFinishHandlerMayChangeTheCount) {
    struct Case {
        int Start;
        int SetOnFirstFinish;
        std::vector<int> Finished;
        bool Running;
    } cases[] = {
        {5, 0, {4}, false},                      // 0 stops at once
        {1, 5, {0, 4, 3, 2, 1, 0}, false},       // 5 more passes
        {0, -2, {-1, -1, -1, -1, -1, -1}, true}, // 0 at a pass end becomes -1: endless
    };
    for (const Case& test : cases) {
        // Position, sequence, count and timer are set again for each case, as the case before may
        // have stopped in the middle of its moves. Selecting the sequence also puts the step index
        // back to 0.
        sprite->Place(0, 0, 0, 0, true);
        sprite->SetSequenceName("Steps");
        sprite->SetRepeatCount(test.Start);
        sprite->Timer().SetEnabled(true);
        finished.clear();
        bool first = true;
        onFinish = [&](int& Count) {
            // A SetOnFirstFinish of -2 is this table's mark for leaving the count alone; it is
            // never handed to the sprite.
            if (first && test.SetOnFirstFinish != -2) Count = test.SetOnFirstFinish;
            first = false;
        };
        // 18 ticks are six passes of three steps. The second case needs all of them: one pass
        // reports 0, then the count set to 5 gives 4, 3, 2, 1, 0. The limit also ends the endless
        // case.
        for (int i = 0; i < 18 && sprite->Timer().Enabled(); ++i) Tick();
        EXPECT_EQ(finished, test.Finished) << test.Start;
        EXPECT_EQ(sprite->Timer().Enabled(), test.Running) << test.Start;
    }
}

TEST_F(SpritePlayTest, AStepIndexOfMinusOneShowsTheFirstStepWithoutMoving) {
    sprite->Place(4, 0, 0, 2, true);
    sprite->SetSequenceName("Steps");
    // Must follow SetSequenceName, which resets the step index to 0. From -1 the tick goes to step
    // 0 with no earlier step whose move could apply, so X stays 4.
    sprite->SetStepIndex(-1);
    sprite->SetRepeatCount(1);
    sprite->Timer().SetEnabled(true);
    Tick();
    EXPECT_EQ(sprite->CurrentFrame(), "a");
    EXPECT_EQ(sprite->GetX(), 4);
    EXPECT_EQ(sprite->StepIndex(), 0);
    EXPECT_EQ(sprite->Timer().Interval(), 100u);
}

TEST_F(SpritePlayTest, DelaysBecomeIntervalsAndNoDelayHaltsPlayback) {
    AddSequence(*sprite, "Pause", {{"a", 1, 0, 0, 0.25L}, {"b", 1, 0, 0, 0}, {"c", 1, 0, 0, 1}});
    sprite->Play("Pause", -1);
    EXPECT_EQ(sprite->Timer().Interval(), 250u);
    RunFor(250);
    EXPECT_EQ(sprite->CurrentFrame(), "b");
    // A delay of 0 gives an interval of 0, at which the timer no longer ticks. Step "c" is never
    // reached, although the count of -1 asks for endless play.
    EXPECT_EQ(sprite->Timer().Interval(), 0u);
    RunFor(5000);
    EXPECT_EQ(sprite->CurrentFrame(), "b");
    // Only the move of step "a" has been applied; that of "b" would come with the next tick.
    EXPECT_EQ(sprite->GetX(), 1);
}

TEST_F(SpritePlayTest, AStepWithoutItsFrameShowsNothingAndPlayGoesOn) {
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 100, 100), clYellow);
    sprite->SetSpriteBox(box);
    AddSequence(*sprite, "Gap",
                {{"a", 0, 0, 0, 0.1L}, {"gone", 0, 0, 0, 0.1L}, {"c", 0, 0, 0, 0.1L}});
    sprite->Play("Gap", 1);
    RunFor(100);
    // No frame is called "gone", so the index becomes -1 while the sprite stays visible, and the
    // yellow box shows where it stood. The step still lasts its 100 ms before "c" appears.
    EXPECT_EQ(sprite->FrameIndex(), -1);
    EXPECT_TRUE(sprite->Visible());
    EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), 'y');
    RunFor(100);
    EXPECT_EQ(sprite->CurrentFrame(), "c");
    EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), 'b');
}

TEST_F(SpritePlayTest, PlayNamesASequenceWithSteps) {
    try {
        sprite->Play("Run", 1);
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "SequenceByName: Run not found");
    }
    try {
        sprite->Play("Empty", 1);
        FAIL() << "no error";
    } catch (const ESprite& e) {
        EXPECT_EQ(e.Message(), "Play: sequence Empty has no steps");
    }
    // Neither failed call leaves a sequence selected, not even "Empty", which does exist in the
    // list.
    EXPECT_EQ(sprite->CurrentSequence(), nullptr);
    // No pass to play: the first frame is shown, the timer stays off.
    sprite->Place(0, 0, 0, 2, true);
    sprite->Play("Steps", 0);
    EXPECT_EQ(sprite->CurrentFrame(), "a");
    EXPECT_FALSE(sprite->Timer().Enabled());
    sprite->Play("Steps", 3);
    sprite->Stop();
    // Longer than a whole pass, so a timer still running after Stop would have moved X away from
    // 0.
    RunFor(1000);
    EXPECT_EQ(sprite->GetX(), 0);
}

TEST_F(SpritePlayTest, AReleasedSpriteHidesAndFreesItselfAtItsNextTick) {
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 100, 100), clYellow);
    sprite->SetSpriteBox(box);
    sprite->Redraw();
    EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), 'r');
    sprite->Release();
    EXPECT_EQ(LetterAt(form->Canvas(), 0, 0), 'y');
    // Release hides the sprite at once, but it stays in the box's list until the tick. After that
    // tick the fixture's sprite pointer must not be used.
    EXPECT_EQ(box->SpriteCount(), 1);
    RunFor(10); // the system's shortest timer interval
    EXPECT_EQ(box->SpriteCount(), 0);

    // Asked from inside its own finish event.
    TSprite* player = MakeSprite(form, {a.get()}, true);
    AddSequence(*player, "Once", {{"a", 1, 0, 0, 0.1L}});
    player->SetSpriteBox(box);
    // Release is called here while the sprite's own tick is still running. The box is empty by 100
    // ms, the moment of the first finish, so the four passes left are dropped and no further 10 ms
    // wait is needed.
    player->OnFinishSequence = [player](TObject*, int&) { player->Release(); };
    player->Play("Once", 5);
    RunFor(100);
    EXPECT_EQ(box->SpriteCount(), 0);
}

} // namespace
} // namespace tav::stagetest
