// What the forms layer adds to drawing, each beside a baseline measured in the same run: a
// banner-sized block copy onto a shown form's canvas (the copy onto the window's surface, then
// the update that shows it) against the same copy onto a plain bitmap, and a whole repaint of a
// 1024 x 768 form with an image over its client area (erase, picture, screen) against one block
// copy of the whole picture. After the run a table gives each ratio
// (baseline time / our time) with the least it should be.
#include "bench/RatioReporter.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Image.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace tav {
namespace {

void Fill(TBitmap& Bitmap, int Width, int Height, TColor Color) {
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas().Brush.Color = Color;
    Bitmap.Canvas().FillRect(Rect(0, 0, Width, Height));
}

// A shown, painted, borderless 1024 x 768 form with an image over its client area.
struct Stage {
    HeadlessBackend System;
    TApplication App{System};
    TForm* Form = nullptr;
    TImage* Image = nullptr;
    Stage() {
        Form = new TForm(&App);
        Form->SetBorderStyle(TBorderStyle::bsNone);
        Form->SetBounds(0, 0, 1024, 768);
        Image = new TImage(Form);
        Image->SetAlign(TAlign::alClient);
        Image->SetParent(Form);
        Fill(Image->Picture().Bitmap(), 1024, 768, clTeal);
        Form->Show();
        App.ProcessMessages();
    }
};

void BM_BitmapBlitBanner(benchmark::State& state) {
    TBitmap banner, target;
    Fill(banner, 666, 63, clRed);
    Fill(target, 1024, 768, clWhite);
    for (auto _ : state) {
        BitBlt(target.Canvas(), 179, 352, 666, 63, &banner.Canvas(), 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitmapBlitBanner);

void BM_FormCanvasBlitBanner(benchmark::State& state) {
    Stage stage;
    TBitmap banner;
    Fill(banner, 666, 63, clRed);
    for (auto _ : state)
        BitBlt(stage.Form->Canvas(), 179, 352, 666, 63, &banner.Canvas(), 0, 0, SRCCOPY);
}
BENCHMARK(BM_FormCanvasBlitBanner);

void BM_BitmapBlitScreen(benchmark::State& state) {
    TBitmap picture, target;
    Fill(picture, 1024, 768, clTeal);
    Fill(target, 1024, 768, clWhite);
    for (auto _ : state) {
        BitBlt(target.Canvas(), 0, 0, 1024, 768, &picture.Canvas(), 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitmapBlitScreen);

void BM_FormRepaint(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.Form->Invalidate();
        stage.App.ProcessMessages();
    }
}
BENCHMARK(BM_FormRepaint);

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    // A form draws straight on its window's surface, and this backend, which keeps a picture
    // of the screen as the tests do, copies each update into it once more; a repaint also
    // fills the background first.
    return tav::RunWithRatios(argc, argv,
                              {
                                  {"BM_FormCanvasBlitBanner", "BM_BitmapBlitBanner", 0.25},
                                  {"BM_FormRepaint", "BM_BitmapBlitScreen", 0.2},
                              });
}
