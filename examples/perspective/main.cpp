// The perspective stage: two rows of trees along a road into the distance, and a ball that
// rolls away along it, smaller the deeper it goes.
#include <cstdio>
#include <memory>
#include <tavistel/toolkit.h>

using namespace tav;

namespace {

constexpr int StageWidth = 320;
constexpr int StageHeight = 200;
constexpr int Horizon = 60; // the vanishing point's height

std::unique_ptr<TBitmap> Tree() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(24, 64);
    TCanvas& canvas = picture->Canvas();
    canvas.Brush.Color = clMaroon;
    canvas.FillRect(Rect(9, 40, 15, 64));
    canvas.Brush.Color = clGreen;
    canvas.FillRect(Rect(0, 0, 24, 44));
    return picture;
}

std::unique_ptr<TBitmap> Ball() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 256)
                picture->Canvas().SetPixel(x, y, clRed);
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnChosenBackend(argc, argv, "perspective", [](Backend& System) {
        TApplication application(System);
        application.Initialize();
        TForm* form = nullptr;
        application.CreateForm(form);
        form->SetCaption("Perspective");
        form->SetClientWidth(StageWidth);
        form->SetClientHeight(StageHeight);

        auto* stage = new TSpriteBox(form);
        stage->SetParent(form);
        stage->SetBounds(0, 0, StageWidth, StageHeight);
        TBitmap& land = stage->Picture().Bitmap();
        land.SetSize(StageWidth, StageHeight);
        land.Canvas().Brush.Color = clSilver;
        land.Canvas().FillRect(Rect(0, 0, StageWidth, Horizon));
        land.Canvas().Brush.Color = clOlive;
        land.Canvas().FillRect(Rect(0, Horizon, StageWidth, StageHeight));

        // At depth Z a sprite is drawn DiaF / (ZDis + Z) times its size, and its position
        // is pulled that much towards the vanishing point (XDis, YDis): here full size at
        // Z = 0, half size at Z = 100, a quarter at Z = 300.
        TThreeD& view = stage->ThreeD();
        view.SetXDis(StageWidth / 2);
        view.SetYDis(Horizon);
        view.SetZDis(100);
        view.SetDiaF(100);
        view.SetEnabled(true);

        // Trees every 100 deep on both sides; all stand on the same flat y.
        for (int z = 0; z <= 900; z += 100)
            for (int x : {40, StageWidth - 40 - 24}) {
                auto* tree = new TSprite(form);
                tree->FrameList()->AddPicture("tree", *Tree());
                tree->SetSpriteBox(stage);
                tree->Place(x, 120, z, 0, true);
            }

        // The ball rolls away: each step takes it 10 deeper (DZ), ten steps a second.
        auto* ball = new TSprite(form);
        ball->FrameList()->AddPicture("ball", *Ball());
        auto away = std::make_unique<TSequence>(ball);
        away->SetName("Away");
        auto step = std::make_unique<TFrameRef>(ball);
        step->SetFrameName("ball");
        step->SetDZ(10);
        step->SetDelay(Real6::FromExtended(0.1));
        away->Add(std::move(step));
        ball->SequenceList()->Add(std::move(away));
        ball->SetSpriteBox(stage);
        ball->Place(StageWidth / 2 - 16, 152, 0, 0, true);
        // Told at the end of every pass, with the passes still to play.
        ball->OnFinishSequence = [](TObject* Sender, int& PassesLeft) {
            if (PassesLeft == 0)
                std::printf("the ball stopped at depth %d\n",
                            static_cast<TSprite*>(Sender)->GetZ());
        };
        // Thirty passes of the one step, three seconds. Play shows the first step where the
        // ball stands; each of the 29 steps after it moves the ball: it stops 290 deep.
        ball->Play("Away", 30);

        application.Run();
        return 0;
    });
}
