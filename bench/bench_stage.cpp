// The stage's speed on the headless backend, for bench/run_stage.py to set beside pygame:
// - MoveAll/N: a 1024 x 768 stage with N visible 32 x 32 colour-keyed sprites, each moved one
//   pixel a frame through SetX; one iteration is one frame.
// - RedrawRect/Side/N/BoxWidth: one redraw request of Side x Side pixels over N sprites, on a
//   box of BoxWidth x (BoxWidth * 3 / 4) whose sprites all stand in its top-left 512 x 384, so
//   that only the box's size differs between boxes.
// - PixelHit/Hit: the pixel test of two 200 x 100 masks with a 150 x 80 overlap, whose only
//   opaque pixel in common is the last one (Hit 1) or that have none (Hit 0).
#include "backends/headless/HeadlessBackend.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "toolkit/MaskOverlap.h"
#include "toolkit/Spritbox.h"
#include "toolkit/Spriteob.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace tav {
namespace {

constexpr int SpriteSize = 32;

// A disc of one colour on black, which the sprite's transparent colour leaves out.
std::unique_ptr<TBitmap> Disc(TColor Color) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(SpriteSize, SpriteSize);
    const int centre = SpriteSize / 2;
    for (int y = 0; y < SpriteSize; ++y)
        for (int x = 0; x < SpriteSize; ++x) {
            const int dx = x - centre, dy = y - centre;
            if (dx * dx + dy * dy < centre * centre) picture->Canvas().SetPixel(x, y, Color);
        }
    return picture;
}

// A form filled by a box whose picture is a pattern, with Count sprites at random places in
// Area that share one frame list.
class TStage {
public:
    TStage(int Width, int Height, int Count, const TRect& Area, bool Shown = true)
        : system_(Options(Width, Height)), app_(system_) {
        app_.Initialize();
        form_ = new TForm(&app_);
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetBounds(0, 0, Width, Height);
        box_ = new TSpriteBox(form_);
        box_->SetBounds(0, 0, Width, Height);
        TBitmap& picture = box_->Picture().Bitmap();
        picture.SetSize(Width, Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                picture.MutableImage().Pixels[picture.Image().Offset(x, y)] =
                    static_cast<std::uint32_t>((x * 7) ^ (y * 13)) & 0x7F7F7F;
        picture.Changed();
        box_->SetParent(form_);
        if (Shown) form_->Show();
        app_.ProcessMessages();

        std::mt19937 random(5);
        auto uniform = [&](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(random);
        };
        auto* first = new TSprite(form_);
        for (TColor color : {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua})
            first->FrameList()->AddPicture("disc", *Disc(color));
        for (int i = 0; i < Count; ++i) {
            TSprite* sprite = i == 0 ? first : TSprite::CreateCopy(*first);
            sprite->SetSpriteBox(box_);
            sprite->Place(uniform(Area.Left, Area.Right - SpriteSize),
                          uniform(Area.Top, Area.Bottom - SpriteSize), uniform(0, 9), uniform(0, 5),
                          true);
            sprites_.push_back(sprite);
        }
    }

    TSpriteBox& Box() { return *box_; }
    const std::vector<TSprite*>& Sprites() const { return sprites_; }

private:
    static HeadlessOptions Options(int Width, int Height) {
        HeadlessOptions options;
        options.Screen = {Width, Height};
        return options;
    }

    HeadlessBackend system_;
    TApplication app_;
    TForm* form_ = nullptr;
    TSpriteBox* box_ = nullptr;
    std::vector<TSprite*> sprites_;
};

void MoveAll(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    TStage stage(1024, 768, count, Rect(0, 0, 1024, 768), State.range(1) != 0);
    for (auto _ : State)
        for (TSprite* sprite : stage.Sprites()) {
            const int x = sprite->GetX() + 1;
            sprite->SetX(x > 1024 - SpriteSize ? 0 : x);
        }
    State.SetItemsProcessed(State.iterations()); // frames
}
BENCHMARK(MoveAll)
    ->ArgNames({"N", "Shown"})
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void RedrawRectCost(benchmark::State& State) {
    const int side = static_cast<int>(State.range(0));
    const int count = static_cast<int>(State.range(1));
    const int width = static_cast<int>(State.range(2));
    TStage stage(width, width * 3 / 4, count, Rect(0, 0, 512, 384));
    const TRect area = Rect(200, 150, 200 + side, 150 + side);
    for (auto _ : State) stage.Box().RedrawRect(area, 0);
    State.SetItemsProcessed(State.iterations() * side * side); // pixels
}
BENCHMARK(RedrawRectCost)
    ->ArgNames({"Side", "N", "BoxWidth"})
    ->ArgsProduct({{16, 64, 256}, {0, 100, 1000}, {512}})
    ->ArgsProduct({{64}, {100}, {2048}})
    ->Unit(benchmark::kMicrosecond);

void PixelHit(benchmark::State& State) {
    const bool hit = State.range(0) != 0;
    // Mask bits: 1 transparent, 0 opaque. A is opaque everywhere; B is transparent but for
    // the last pixel of the overlap, when there is to be a hit.
    TBitmap a, b;
    a.SetMonochrome(true);
    a.SetSize(200, 100);
    a.Canvas().Brush.Color = clBlack;
    a.Canvas().FillRect(Rect(0, 0, 200, 100));
    b.SetMonochrome(true);
    b.SetSize(200, 100);
    if (hit) b.Canvas().SetPixel(149, 79, clBlack);
    for (auto _ : State) benchmark::DoNotOptimize(OpaqueOverlap(a, 50, 20, b, 0, 0, 150, 80));
    if (OpaqueOverlap(a, 50, 20, b, 0, 0, 150, 80) != hit) State.SkipWithError("wrong answer");
}
BENCHMARK(PixelHit)->Arg(1)->Arg(0);

} // namespace
} // namespace tav

BENCHMARK_MAIN();
