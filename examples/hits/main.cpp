// Hits and clicks: a ball rolls between two posts and turns back at each one it touches
// (OnHit, by the pixels of both frames); a click on the stage names the sprite under it, by
// its pixels too.
#include <cstdio>
#include <memory>
#include <string>
#include <tavistel/toolkit.h>

using namespace tav;

namespace {

constexpr int StageWidth = 320;
constexpr int StageHeight = 160;

std::unique_ptr<TBitmap> Ball() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x - 12) * (x - 12) + (y - 12) * (y - 12) < 144)
                picture->Canvas().SetPixel(x, y, clYellow);
    return picture;
}

std::unique_ptr<TBitmap> Post() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(16, 64);
    picture->Canvas().Brush.Color = clMaroon;
    picture->Canvas().FillRect(Rect(0, 0, 16, 64));
    return picture;
}

// One step, moving DX every 40 ms, played endlessly.
void AddRoll(TSprite& Sprite, const std::string& Name, int DX) {
    auto sequence = std::make_unique<TSequence>(&Sprite);
    sequence->SetName(Name);
    auto step = std::make_unique<TFrameRef>(&Sprite);
    step->SetFrameName("ball");
    step->SetDX(DX);
    step->SetDelay(Real6::FromExtended(0.04));
    sequence->Add(std::move(step));
    Sprite.SequenceList()->Add(std::move(sequence));
}

} // namespace

int main(int argc, char** argv) {
    return RunOnChosenBackend(argc, argv, "hits", [](Backend& System) {
        TApplication application(System);
        application.Initialize();
        TForm* form = nullptr;
        application.CreateForm(form);
        form->SetCaption("Hits");
        form->SetClientWidth(StageWidth);
        form->SetClientHeight(StageHeight);

        auto* stage = new TSpriteBox(form);
        stage->SetParent(form);
        stage->SetBounds(0, 0, StageWidth, StageHeight);
        TBitmap& lawn = stage->Picture().Bitmap();
        lawn.SetSize(StageWidth, StageHeight);
        lawn.Canvas().Brush.Color = clGreen;
        lawn.Canvas().FillRect(Rect(0, 0, StageWidth, StageHeight));

        // The posts: two sprites that never move. A sprite's name is what the click reports.
        for (int x : {40, 264}) {
            auto* post = new TSprite(form);
            post->SetName(x < 100 ? "LeftPost" : "RightPost");
            post->FrameList()->AddPicture("post", *Post());
            post->SetSpriteBox(stage);
            post->Place(x, 48, 0, 0, true);
        }

        auto* ball = new TSprite(form);
        ball->SetName("Ball");
        ball->FrameList()->AddPicture("ball", *Ball());
        AddRoll(*ball, "Right", 4);
        AddRoll(*ball, "Left", -4);
        ball->SetSpriteBox(stage);
        // Only a sprite with a hit test looks for others; htPixel counts a touch only where
        // both frames are opaque, htRect wherever the rectangles meet.
        ball->SetHitTest(THitTest::htPixel);
        ball->Place(140, 68, 0, 0, true);

        // Every move of the ball tests its hits; each touched sprite is reported once a move.
        // The handler turns the ball by choosing the other sequence, which goes on playing:
        // Play would show its first frame at once, that move would test the hits again and
        // call this handler again, without end.
        ball->OnHit = [](TObject* Sender, TSprite* Whom) {
            auto* self = static_cast<TSprite*>(Sender);
            const std::string away = Whom->Name() == "RightPost" ? "Left" : "Right";
            if (self->GetSequenceName() == away) return; // turned already, still touching
            std::printf("hit: Ball touched %s at x = %d\n", Whom->Name().c_str(), self->GetX());
            self->SetSequenceName(away);
        };
        ball->Play("Right", -1);

        // The stage's mouse events come in its own coordinates, which SpriteAt takes: the
        // front-most sprite that shows a pixel of its own there, by its frame's mask.
        stage->OnMouseDown = [stage](TObject*, TMouseButton, TShiftState, int X, int Y) {
            TVSprite* under = stage->SpriteAt(X, Y);
            std::printf("click at (%d, %d): %s\n", X, Y,
                        under ? under->Name().c_str() : "the lawn");
        };

        application.Run();
        return 0;
    });
}
