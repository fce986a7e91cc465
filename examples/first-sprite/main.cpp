// A first sprite: a window, a background picture on a stage, and one sprite on it.
#include <memory>
#include <tavistel/toolkit.h>

using namespace tav;

namespace {

constexpr int StageWidth = 320;
constexpr int StageHeight = 240;

// The stage's background: a sky that lightens towards the horizon, and a green field.
std::unique_ptr<TBitmap> Landscape() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(StageWidth, StageHeight);
    TCanvas& canvas = picture->Canvas();
    for (int y = 0; y < 160; ++y) {
        const TColor light = static_cast<TColor>(96 + y);
        canvas.Brush.Color = light | light << 8 | 0xFF0000; // 0x00BBGGRR: blue stays full
        canvas.FillRect(Rect(0, y, StageWidth, y + 1));
    }
    canvas.Brush.Color = clGreen;
    canvas.FillRect(Rect(0, 160, StageWidth, StageHeight));
    return picture;
}

// The sprite's picture: a red ball on black. Black is the transparent colour of a new
// sprite's frame list, so the corners around the ball let the stage show through.
std::unique_ptr<TBitmap> Ball(int Size) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Size, Size); // a new bitmap is black
    const int r = Size / 2;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if ((x - r) * (x - r) + (y - r) * (y - r) < r * r)
                picture->Canvas().SetPixel(x, y, clRed);
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    // The window system of the platform, or none with TAVISTEL_BACKEND=headless.
    return RunOnChosenBackend(argc, argv, "first-sprite", [](Backend& System) {
        TApplication application(System);
        application.Initialize();

        TForm* form = nullptr;
        application.CreateForm(form); // the first form is the main form: closing it ends the run
        form->SetCaption("First sprite");
        form->SetClientWidth(StageWidth);
        form->SetClientHeight(StageHeight);

        // Components are made with their owner, which frees them: here the form.
        auto* stage = new TSpriteBox(form);
        stage->SetParent(form); // sprites reach a stage only when it sits right on a form
        stage->SetBounds(0, 0, StageWidth, StageHeight);
        stage->Picture().SetGraphic(Landscape().get()); // the picture holds a copy

        auto* ball = new TSprite(form);
        ball->FrameList()->AddPicture("ball", *Ball(32));
        ball->SetSpriteBox(stage);
        // Every change of position, depth, frame or visibility goes through Place:
        // at (144, 104), depth 0, frame 0, visible.
        ball->Place(144, 104, 0, 0, true);

        application.Run();
        return 0;
    });
}
