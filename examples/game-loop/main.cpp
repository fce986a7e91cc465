// A game loop: three hundred sprites bouncing around the stage, all moved on one steady tick
// and composed as one update a tick.
#include <cstdio>
#include <memory>
#include <random>
#include <tavistel/toolkit.h>
#include <vector>

using namespace tav;

namespace {

constexpr int StageWidth = 480;
constexpr int StageHeight = 320;
constexpr int SpriteCount = 300;
constexpr int TickMs = 20; // 50 ticks a second
constexpr int Size = 8;

struct TMover {
    TSprite* Sprite;
    int DX, DY;
};

std::unique_ptr<TBitmap> Dot(TColor Color) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Size, Size);
    picture->Canvas().Brush.Color = Color;
    picture->Canvas().FillRect(Rect(1, 0, Size - 1, Size));
    picture->Canvas().FillRect(Rect(0, 1, Size, Size - 1));
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnChosenBackend(argc, argv, "game-loop", [](Backend& System) {
        TApplication application(System);
        application.Initialize();
        TForm* form = nullptr;
        application.CreateForm(form);
        form->SetCaption("Game loop");
        form->SetClientWidth(StageWidth);
        form->SetClientHeight(StageHeight);

        auto* stage = new TSpriteBox(form);
        stage->SetParent(form);
        stage->SetBounds(0, 0, StageWidth, StageHeight);
        TBitmap& night = stage->Picture().Bitmap();
        night.SetSize(StageWidth, StageHeight);
        night.Canvas().Brush.Color = clNavy;
        night.Canvas().FillRect(Rect(0, 0, StageWidth, StageHeight));

        // One template holds the frames; its copies share them instead of copying each.
        auto* dot = new TSprite(form);
        dot->FrameList()->AddPicture("yellow", *Dot(clYellow));
        dot->FrameList()->AddPicture("aqua", *Dot(clAqua));
        dot->FrameList()->AddPicture("fuchsia", *Dot(clFuchsia));
        dot->SetSpriteBox(stage);

        std::mt19937 random(26); // the same start on every run
        auto uniform = [&random](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(random);
        };
        std::vector<TMover> movers;
        for (int i = 0; i < SpriteCount; ++i) {
            TSprite* sprite = TSprite::CreateCopy(*dot);
            sprite->Place(uniform(0, StageWidth - Size), uniform(0, StageHeight - Size),
                          uniform(0, 9), i % 3, true);
            movers.push_back({sprite, uniform(1, 3) * (uniform(0, 1) ? 1 : -1),
                              uniform(1, 3) * (uniform(0, 1) ? 1 : -1)});
        }

        // The steady tick: a timer of the form's. Everything a tick moves is gathered under
        // one update batch of the stage and composed once when the batch ends.
        int ticks = 0;
        auto* clock = new TTimer(form);
        clock->SetInterval(TickMs);
        clock->SetOnTimer([&](TObject*) {
            TSpriteBox::TUpdateBatch batch(*stage);
            for (TMover& m : movers) {
                int x = m.Sprite->GetX() + m.DX;
                int y = m.Sprite->GetY() + m.DY;
                if (x < 0 || x > StageWidth - Size) m.DX = -m.DX, x += 2 * m.DX;
                if (y < 0 || y > StageHeight - Size) m.DY = -m.DY, y += 2 * m.DY;
                m.Sprite->Place(x, y, m.Sprite->GetZ(), m.Sprite->FrameIndex(), true);
            }
            ++ticks;
        });

        application.Run();
        std::printf("%d sprites moved on %d ticks\n", SpriteCount, ticks);
        return 0;
    });
}
