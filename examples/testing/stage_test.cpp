// Testing a sprite program: the whole program runs in the test's own process on the headless
// backend, whose clock moves only when the test lets it and whose screen the test reads.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tavistel/toolkit.h>

using namespace tav;

namespace {

constexpr TColor Lawn = clGreen;
constexpr TColor BallColor = clYellow;

std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    picture->Canvas().Brush.Color = Color;
    picture->Canvas().FillRect(Rect(0, 0, Width, Height));
    return picture;
}

// A stage of 320 x 160 on a form at the screen's top-left corner, a ball that rolls 4 pixels
// right every 40 ms, and a post that names itself when clicked.
class StageTest : public ::testing::Test {
protected:
    StageTest() {
        application.Initialize();
        form = new TForm(&application);
        form->SetBounds(0, 0, 320, 160);
        stage = new TSpriteBox(form);
        stage->SetParent(form);
        stage->SetBounds(0, 0, 320, 160);
        stage->Picture().SetGraphic(Filled(320, 160, Lawn).get());

        ball = new TSprite(form);
        ball->FrameList()->AddPicture("ball", *Filled(16, 16, BallColor));
        auto roll = std::make_unique<TSequence>(ball);
        roll->SetName("Roll");
        auto step = std::make_unique<TFrameRef>(ball);
        step->SetFrameName("ball");
        step->SetDX(4);
        step->SetDelay(Real6::FromExtended(0.04));
        roll->Add(std::move(step));
        ball->SequenceList()->Add(std::move(roll));
        ball->SetSpriteBox(stage);
        ball->Place(20, 72, 0, 0, true);

        auto* post = new TSprite(form);
        post->SetName("Post");
        post->FrameList()->AddPicture("post", *Filled(16, 64, clMaroon));
        post->SetSpriteBox(stage);
        post->Place(280, 48, 0, 0, true);
        stage->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
            if (TVSprite* sprite = stage->SpriteAt(X, Y)) clicked = sprite->Name();
        };

        form->Show();
        application.ProcessMessages();
    }

    std::uint32_t NowMs() const { return static_cast<std::uint32_t>(system.ElapsedUs() / 1000); }
    // Handles messages as the application's loop does until Ms virtual milliseconds have
    // passed: each wait jumps the clock straight to the next due timer or scripted event.
    void RunFor(std::uint32_t Ms) {
        const std::uint32_t end = NowMs() + Ms;
        while (NowMs() < end)
            if (!application.ProcessMessage()) system.WaitMsg(end - NowMs());
        application.ProcessMessages();
    }
    TColor ScreenAt(int X, int Y) const { return PixelToColor(system.Screen().At(X, Y)); }

    HeadlessBackend system{HeadlessOptions{.Screen = {320, 160}, .Ticks = TickMode::ExactMs}};
    TApplication application{system};
    TForm* form = nullptr;
    TSpriteBox* stage = nullptr;
    TSprite* ball = nullptr;
    std::string clicked;
};

TEST_F(StageTest, TheBallRollsOnTheVirtualClock) {
    ball->Play("Roll", -1);
    RunFor(400); // ten steps of 40 ms, however fast or slow the machine is
    EXPECT_EQ(ball->GetX(), 20 + 10 * 4);
    EXPECT_EQ(ScreenAt(60 + 8, 80), BallColor); // what a person would see
    EXPECT_EQ(ScreenAt(20 + 8, 80), Lawn);      // and no trail where it was
}

TEST_F(StageTest, AScriptedClickReachesTheStage) {
    const std::uint32_t at = NowMs() + 100;
    system.Script({.AtMs = at, .What = InputEvent::Kind::MouseMove, .Point = {288, 60}});
    system.Script({.AtMs = at, .What = InputEvent::Kind::ButtonDown});
    system.Script({.AtMs = at, .What = InputEvent::Kind::ButtonUp});
    RunFor(200);
    EXPECT_EQ(clicked, "Post");
}

TEST_F(StageTest, AnUpdateBatchReachesTheScreenAsOneUpdate) {
    for (int i = 0; i < 20; ++i) TSprite::CreateCopy(*ball)->Place(i * 12, 10, 0, 0, true);
    application.ProcessMessages();
    const std::uint64_t before = system.Screen().Updates();
    {
        TSpriteBox::TUpdateBatch batch(*stage);
        for (int i = 0; i < stage->SpriteCount(); ++i) {
            TVSprite* sprite = stage->Sprites(i);
            sprite->SetY(sprite->GetY() + 2);
        }
    }
    EXPECT_EQ(system.Screen().Updates() - before, 1u);
}

} // namespace
