// A program of its own that uses the installed toolkit, as any other program would: it starts on
// the chosen backend, puts a red sprite on a yellow stage and checks what the screen shows.
// Run it with TAVISTEL_BACKEND=headless; exit status 0 when the pixels are right.
#include <cstdint>
#include <cstdio>
#include <tavistel/toolkit.h>

namespace {

void Fill(tav::TBitmap& Bitmap, int Width, int Height, tav::TColor Color) {
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas().Brush.Color = Color;
    Bitmap.Canvas().FillRect(tav::Rect(0, 0, Width, Height));
}

// The screen's pixel at (X, Y) is Expected (0x00RRGGBB), or says what it is instead.
bool ScreenShows(const tav::HeadlessBackend& Screen, int X, int Y, std::uint32_t Expected) {
    const std::uint32_t seen = Screen.Screen().At(X, Y);
    if (seen == Expected) return true;
    std::fprintf(stderr, "stage_check: the screen at (%d, %d) is %06X, not %06X\n", X, Y,
                 static_cast<unsigned>(seen), static_cast<unsigned>(Expected));
    return false;
}

int PlaceAndCheck(tav::Backend& System) {
    auto* headless = dynamic_cast<tav::HeadlessBackend*>(&System);
    if (!headless) {
        std::fputs("stage_check: run it with TAVISTEL_BACKEND=headless\n", stderr);
        return 1;
    }
    tav::TApplication application(System);
    application.Initialize();
    tav::RegisterToolkitClasses();

    auto* form = new tav::TForm(&application);
    form->SetBorderStyle(tav::TBorderStyle::bsNone);
    form->SetBounds(0, 0, 200, 150);
    form->SetColor(tav::clWhite);
    auto* stage = new tav::TSpriteBox(form);
    stage->SetBounds(10, 20, 160, 100);
    tav::TBitmap background;
    Fill(background, 160, 100, tav::clYellow);
    stage->Picture().SetGraphic(&background);
    stage->SetParent(form);
    form->Show();

    tav::TBitmap red;
    Fill(red, 8, 8, tav::clRed);
    auto* sprite = new tav::TSprite(form);
    sprite->FrameList()->AddPicture("red", red);
    sprite->SetSpriteBox(stage);
    sprite->Place(40, 30, 0, 0, true);
    application.ProcessMessages();

    // The sprite covers (50, 50)..(58, 58) on the screen; the stage shows around it.
    const bool right =
        ScreenShows(*headless, 50, 50, 0xFF0000) && ScreenShows(*headless, 57, 57, 0xFF0000) &&
        ScreenShows(*headless, 58, 58, 0xFFFF00) && ScreenShows(*headless, 49, 50, 0xFFFF00);
    return right ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return tav::RunOnChosenBackend(argc, argv, "stage_check", PlaceAndCheck);
}
