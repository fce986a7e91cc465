// The stage's speed on the headless backend, beside SDL2 in the same run, for
// bench/run_stage.py to set beside pygame as well:
// - MoveAll/N/Shown/Batch: a 1024 x 768 stage with N visible 32 x 32 colour-keyed sprites,
//   each moved one pixel a frame through SetX; one iteration is one frame. Shown 0 draws on a
//   form without a window, whose store is the last copy; Shown 1 on a shown form, drawing on the
//   window's surface, which the headless backend presents without a copy. Batch 1 moves all
//   sprites of a frame in one update batch of the box.
// - SdlFullRedraw/N: the same frames as a C programmer would draw them with SDL2: every frame
//   the whole background, then every sprite with an RLE colour-keyed blit, in depth order.
// - DrawFrames/N: only the drawing of the N sprites where they stand onto a form's store,
//   through TSprite::Draw, with no background and no moves; SdlBlitFrames/N: SDL's RLE blits of
//   the same discs at the same places. The pair isolates the cost of one sprite's pixels.
// - PhysicalFrame/N: what a frame of MoveAll cannot go below on this machine, the memory's
//   own speed: a memcpy of the 1024 x 768 background onto a store, then each sprite's 32 rows
//   memcpy'd onto it where the sprite stands, as if every pixel were opaque.
// - CheckHits/N: the pixel hit test of one sprite among N that stand where the pygame peer's
//   stand.
// - RedrawRect/Side/N/BoxWidth: one redraw request of Side x Side pixels over N sprites, on a
//   box of BoxWidth x (BoxWidth * 3 / 4) whose sprites all stand in its top-left 512 x 384, so
//   that only the box's size differs between boxes.
// - PixelHit/Hit: the pixel test of two 200 x 100 masks with a 150 x 80 overlap, whose only
//   opaque pixel in common is the last one (Hit 1) or that have none (Hit 0).
// Each runs at every raster level this processor has, or at the one TAVISTEL_RASTER names.
#include "bench/RatioReporter.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/toolkit/MaskOverlap.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int SpriteSize = 32;
constexpr TColor DiscColors[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};

// Whether (x, y) of a sprite is inside its disc; the rest is black, the transparent colour.
bool InDisc(int X, int Y) {
    const int centre = SpriteSize / 2;
    const int dx = X - centre, dy = Y - centre;
    return dx * dx + dy * dy < centre * centre;
}

std::uint32_t BackgroundPixel(int X, int Y) {
    return static_cast<std::uint32_t>((X * 7) ^ (Y * 13)) & 0x7F7F7F;
}

// Where the sprites of a frame stand: at random (Area), or spread by a formula that the pygame
// peer of CheckHits uses too.
struct TPlacement {
    int X, Y, Z, Frame;
};

std::vector<TPlacement> AtRandom(int Count, const TRect& Area) {
    std::mt19937 random(5);
    auto uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    std::vector<TPlacement> placements;
    for (int i = 0; i < Count; ++i) {
        const int x = uniform(Area.Left, Area.Right - SpriteSize);
        const int y = uniform(Area.Top, Area.Bottom - SpriteSize);
        const int z = uniform(0, 9);
        placements.push_back({x, y, z, uniform(0, 5)});
    }
    return placements;
}

std::vector<TPlacement> Spread(int Count) {
    std::vector<TPlacement> placements;
    for (int i = 0; i < Count; ++i)
        placements.push_back({i * 7919 % (ScreenWidth - SpriteSize),
                              i * 6271 % (ScreenHeight - SpriteSize), i % 10, i % 6});
    return placements;
}

// A form filled by a box whose picture is a pattern, with sprites that share one frame list.
class TStage {
public:
    TStage(int Width, int Height, const std::vector<TPlacement>& Placements, bool Shown = true)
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
                picture.MutableImage().Pixels[picture.Image().Offset(x, y)] = BackgroundPixel(x, y);
        picture.Changed();
        box_->SetParent(form_);
        if (Shown) form_->Show();
        app_.ProcessMessages();

        auto* first = new TSprite(form_);
        for (TColor color : DiscColors) {
            TBitmap disc;
            disc.SetSize(SpriteSize, SpriteSize);
            for (int y = 0; y < SpriteSize; ++y)
                for (int x = 0; x < SpriteSize; ++x)
                    if (InDisc(x, y)) disc.Canvas().SetPixel(x, y, color);
            first->FrameList()->AddPicture("disc", disc);
        }
        for (const TPlacement& p : Placements) {
            TSprite* sprite = sprites_.empty() ? first : TSprite::CreateCopy(*first);
            sprite->SetSpriteBox(box_);
            sprite->Place(p.X, p.Y, p.Z, p.Frame, true);
            sprites_.push_back(sprite);
        }
    }

    TSpriteBox& Box() { return *box_; }
    TForm& Form() { return *form_; }
    const std::vector<TSprite*>& Sprites() const { return sprites_; }

private:
    static HeadlessOptions Options(int Width, int Height) {
        HeadlessOptions options;
        options.Screen = {Width, Height};
        // Read by nobody: shown as SDL's dummy driver shows a window, without a copy.
        options.KeepScreenPicture = false;
        return options;
    }

    HeadlessBackend system_;
    TApplication app_;
    TForm* form_ = nullptr;
    TSpriteBox* box_ = nullptr;
    std::vector<TSprite*> sprites_;
};

void MoveEverySprite(const std::vector<TSprite*>& Sprites) {
    for (TSprite* sprite : Sprites) {
        const int x = sprite->GetX() + 1;
        sprite->SetX(x > ScreenWidth - SpriteSize ? 0 : x);
    }
}

void MoveAll(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    const bool batched = State.range(2) != 0;
    TStage stage(ScreenWidth, ScreenHeight, AtRandom(count, Rect(0, 0, ScreenWidth, ScreenHeight)),
                 State.range(1) != 0);
    for (auto _ : State) {
        if (batched) {
            TSpriteBox::TUpdateBatch batch(stage.Box());
            MoveEverySprite(stage.Sprites());
        } else {
            MoveEverySprite(stage.Sprites());
        }
    }
    State.SetItemsProcessed(State.iterations()); // frames
}
BENCHMARK(MoveAll)
    ->ArgNames({"N", "Shown", "Batch"})
    ->ArgsProduct({{100, 1000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// --- The SDL2 peer: a full redraw every frame ----------------------------------------------

struct TSdlSprite {
    SDL_Surface* Image;
    int X, Y, Z;
};

SDL_Surface* SdlDisc(const SDL_PixelFormat* Format, TColor Color) {
    SDL_Surface* disc =
        SDL_CreateRGBSurfaceWithFormat(0, SpriteSize, SpriteSize, 32, Format->format);
    const std::uint32_t ink = SDL_MapRGB(Format, Color & 0xFF, (Color >> 8) & 0xFF, Color >> 16);
    for (int y = 0; y < SpriteSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(disc->pixels) +
                                                     y * disc->pitch);
        for (int x = 0; x < SpriteSize; ++x)
            row[x] = InDisc(x, y) ? ink : SDL_MapRGB(Format, 0, 0, 0);
    }
    SDL_SetColorKey(disc, SDL_TRUE, SDL_MapRGB(Format, 0, 0, 0));
    SDL_SetSurfaceRLE(disc, 1);
    return disc;
}

// SDL on its dummy video driver: a hidden window of the stage's size, its surface, and one
// colour-keyed RLE disc a colour. Failed() tells whether SDL started; the benchmark then skips.
class TSdlScreen {
public:
    TSdlScreen() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("stage", 0, 0, ScreenWidth, ScreenHeight, SDL_WINDOW_HIDDEN);
        screen_ = window_ ? SDL_GetWindowSurface(window_) : nullptr;
        if (!screen_) return;
        for (TColor color : DiscColors) discs_.push_back(SdlDisc(screen_->format, color));
    }
    ~TSdlScreen() {
        for (SDL_Surface* disc : discs_) SDL_FreeSurface(disc);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    TSdlScreen(const TSdlScreen&) = delete;
    TSdlScreen& operator=(const TSdlScreen&) = delete;

    bool Failed() const { return !screen_; }
    SDL_Window* Window() const { return window_; }
    SDL_Surface* Screen() const { return screen_; }
    SDL_Surface* Disc(int Frame) const { return discs_[static_cast<std::size_t>(Frame)]; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* screen_ = nullptr;
    std::vector<SDL_Surface*> discs_;
};

void SdlFullRedraw(benchmark::State& State) {
    TSdlScreen sdl;
    if (sdl.Failed()) {
        State.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Surface* screen = sdl.Screen();
    SDL_Surface* background =
        SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, screen->format->format);
    for (int y = 0; y < ScreenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(
            static_cast<std::uint8_t*>(background->pixels) + y * background->pitch);
        for (int x = 0; x < ScreenWidth; ++x) row[x] = BackgroundPixel(x, y);
    }
    std::vector<TSdlSprite> sprites;
    for (const TPlacement& p :
         AtRandom(static_cast<int>(State.range(0)), Rect(0, 0, ScreenWidth, ScreenHeight)))
        sprites.push_back({sdl.Disc(p.Frame), p.X, p.Y, p.Z});
    // Farther first; equals in the order they came, as the stage keeps them.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const TSdlSprite& A, const TSdlSprite& B) { return A.Z > B.Z; });
    for (auto _ : State) {
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        for (TSdlSprite& sprite : sprites) {
            sprite.X = sprite.X + 1 > ScreenWidth - SpriteSize ? 0 : sprite.X + 1;
            SDL_Rect at{sprite.X, sprite.Y, SpriteSize, SpriteSize};
            SDL_BlitSurface(sprite.Image, nullptr, screen, &at);
        }
        SDL_UpdateWindowSurface(sdl.Window());
    }
    State.SetItemsProcessed(State.iterations()); // frames
    SDL_FreeSurface(background);
}
BENCHMARK(SdlFullRedraw)->ArgName("N")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// --- One sprite's pixels ---------------------------------------------------------------------

void DrawFrames(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    TStage stage(ScreenWidth, ScreenHeight, AtRandom(count, Rect(0, 0, ScreenWidth, ScreenHeight)),
                 false);
    TCanvas& canvas = stage.Form().Canvas();
    const TRect origin = Rect(0, 0, ScreenWidth, ScreenHeight);
    for (auto _ : State)
        for (TSprite* sprite : stage.Sprites())
            sprite->Draw(canvas, sprite->GetX(), sprite->GetY(), origin);
    State.SetItemsProcessed(State.iterations() * count); // sprites
}
BENCHMARK(DrawFrames)->ArgName("N")->Arg(1000)->Unit(benchmark::kMicrosecond);

void SdlBlitFrames(benchmark::State& State) {
    TSdlScreen sdl;
    if (sdl.Failed()) {
        State.SkipWithError(SDL_GetError());
        return;
    }
    const int count = static_cast<int>(State.range(0));
    std::vector<TSdlSprite> sprites;
    for (const TPlacement& p : AtRandom(count, Rect(0, 0, ScreenWidth, ScreenHeight)))
        sprites.push_back({sdl.Disc(p.Frame), p.X, p.Y, p.Z});
    for (auto _ : State)
        for (const TSdlSprite& sprite : sprites) {
            SDL_Rect at{sprite.X, sprite.Y, SpriteSize, SpriteSize};
            SDL_BlitSurface(sprite.Image, nullptr, sdl.Screen(), &at);
        }
    State.SetItemsProcessed(State.iterations() * count); // sprites
}
BENCHMARK(SdlBlitFrames)->ArgName("N")->Arg(1000)->Unit(benchmark::kMicrosecond);

void PhysicalFrame(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    std::vector<std::uint32_t> background(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            background[static_cast<std::size_t>(y * ScreenWidth + x)] = BackgroundPixel(x, y);
    std::vector<std::uint32_t> store(background.size());
    std::vector<std::uint32_t> sprite(SpriteSize * SpriteSize, 0xFF0000);
    std::vector<TPlacement> placements = AtRandom(count, Rect(0, 0, ScreenWidth, ScreenHeight));
    for (auto _ : State) {
        std::memcpy(store.data(), background.data(), store.size() * sizeof store[0]);
        for (TPlacement& p : placements) {
            p.X = p.X + 1 > ScreenWidth - SpriteSize ? 0 : p.X + 1;
            for (int row = 0; row < SpriteSize; ++row)
                std::memcpy(&store[static_cast<std::size_t>((p.Y + row) * ScreenWidth + p.X)],
                            &sprite[static_cast<std::size_t>(row * SpriteSize)],
                            SpriteSize * sizeof sprite[0]);
        }
        benchmark::DoNotOptimize(store.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations()); // frames
}
BENCHMARK(PhysicalFrame)->ArgName("N")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// --- Hits and redraw requests ----------------------------------------------------------------

void CheckHits(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    std::vector<TPlacement> placements = Spread(count - 1);
    // The sprite that tests itself, near the middle, in front.
    placements.push_back({ScreenWidth / 2 - 16, ScreenHeight / 2 - 16, -1, 0});
    TStage stage(ScreenWidth, ScreenHeight, placements, false);
    TSprite& probe = *stage.Sprites().back();
    int hits = 0;
    probe.SetHitTest(THitTest::htPixel);
    probe.OnHit = [&](TObject*, TSprite*) { ++hits; };
    for (auto _ : State) probe.CheckHits();
    State.counters["hits"] = static_cast<double>(hits) / static_cast<double>(State.iterations());
}
BENCHMARK(CheckHits)->ArgName("N")->Arg(1000)->Unit(benchmark::kMicrosecond);

void RedrawRectCost(benchmark::State& State) {
    const int side = static_cast<int>(State.range(0));
    const int count = static_cast<int>(State.range(1));
    const int width = static_cast<int>(State.range(2));
    TStage stage(width, width * 3 / 4, AtRandom(count, Rect(0, 0, 512, 384)));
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

int main(int argc, char** argv) {
    std::vector<tav::TRatioTarget> targets;
    for (const char* n : {"100", "1000"}) {
        const std::string sdl = std::string("SdlFullRedraw/N:") + n;
        const std::string ours = std::string("MoveAll/N:") + n;
        const bool many = std::string(n) == "1000";
        targets.push_back({ours + "/Shown:0/Batch:1", sdl, many ? 1.3 : 2.0});
        targets.push_back({ours + "/Shown:1/Batch:1", sdl, many ? 1.1 : 1.3});
    }
    targets.push_back({"DrawFrames/N:1000", "SdlBlitFrames/N:1000", 1.0});
    targets.push_back({"MoveAll/N:1000/Shown:0/Batch:1", "PhysicalFrame/N:1000", 0.5});
    return tav::RunAtEveryRasterLevel(argc, argv, targets);
}
