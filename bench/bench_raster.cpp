// Raster speed in pixels per second, each beside its baseline measured in the same run: a
// memcpy of the same rows, and SDL2 doing the same job (opaque blit, colour-keyed blit,
// colour-keyed scaled blit, mirrored copy through its software renderer), and a sprite's frame
// drawn from its opaque runs beside the same through its mask bits. After the run a table
// gives every ratio with its target, from CPU times.
#include "bench/RatioReporter.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/RasterMask.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>

namespace tav {
namespace {

constexpr int kWidth = 665; // the widest banner frame
constexpr int kHeight = 57;

// Runs Body once per benchmark iteration and counts Pixels per call.
template <typename F>
void Measure(benchmark::State& State, std::int64_t Pixels, F Body) {
    for (auto _ : State) Body();
    State.SetItemsProcessed(State.iterations() * Pixels);
}

// A line of blocky text over black: random 7 x 9 glyphs drawn 3 pixels to a dot, in two rows
// of glyphs, about 70% of the pixels black (transparent).
void MakeTextPicture(TBitmap& Picture) {
    Picture.SetSize(kWidth, kHeight);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> percent(0, 99);
    constexpr std::uint32_t kInk[] = {0xF2E6C8, 0xC0392B, 0x2E86C1, 0xF4D03F};
    TBitmapImage& image = Picture.MutableImage();
    for (int row = 0; row < 2; ++row)
        for (int glyph = 0; glyph * 24 + 21 <= kWidth; ++glyph)
            for (int gy = 0; gy < 9; ++gy)
                for (int gx = 0; gx < 7; ++gx) {
                    if (percent(random) >= 37) continue;
                    std::uint32_t ink = kInk[static_cast<std::size_t>(glyph % 4)];
                    for (int dy = 0; dy < 3; ++dy)
                        for (int dx = 0; dx < 3; ++dx) {
                            int x = glyph * 24 + gx * 3 + dx, y = 1 + row * 28 + gy * 3 + dy;
                            if (y < kHeight) image.Pixels[image.Offset(x, y)] = ink;
                        }
                }
    Picture.Changed();
}

// The picture, its mask (1 where black: transparent) and a background to draw on, as the
// sprite toolkit keeps them, with the SDL surfaces of the same pixels.
struct TScene {
    TBitmap Picture, Mask, Screen;
    SDL_Surface* PictureSurface = nullptr;
    SDL_Surface* ScreenSurface = nullptr;

    TScene() {
        MakeTextPicture(Picture);
        Mask.SetMonochrome(true);
        Mask.SetSize(kWidth, kHeight);
        Picture.Canvas().SetBackgroundColor(clBlack);
        Mask.Canvas().CopyRect(Rect(0, 0, kWidth, kHeight), Picture.Canvas(),
                               Rect(0, 0, kWidth, kHeight));
        Screen.SetSize(2 * kWidth, 2 * kHeight);
        TBitmapImage& screen = Screen.MutableImage();
        for (int y = 0; y < screen.Height; ++y)
            for (int x = 0; x < screen.Width; ++x)
                screen.Pixels[screen.Offset(x, y)] = 0x406080 + static_cast<std::uint32_t>(x % 64);
        PictureSurface = SurfaceOf(Picture);
        ScreenSurface = SurfaceOf(Screen);
    }
    ~TScene() {
        SDL_FreeSurface(PictureSurface);
        SDL_FreeSurface(ScreenSurface);
    }

    static SDL_Surface* SurfaceOf(TBitmap& Bitmap) {
        return SDL_CreateRGBSurfaceWithFormatFrom(
            Bitmap.MutablePixelRow(0), Bitmap.Width(), Bitmap.Height(), 32,
            static_cast<int>(Bitmap.PixelStride() * 4), SDL_PIXELFORMAT_XRGB8888);
    }

    double TransparentShare() const {
        int transparent = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) transparent += Mask.Image().Bit(x, y);
        return static_cast<double>(transparent) / (kWidth * kHeight);
    }

    // The two blits of a transparent frame drawing.
    void DrawTransparent(const TRect& Dest) {
        TCanvas& screen = Screen.Canvas();
        screen.SetCopyMode(SRCAND);
        screen.CopyRect(Dest, Mask.Canvas(), Rect(0, 0, kWidth, kHeight));
        screen.SetCopyMode(SRCPAINT);
        screen.CopyRect(Dest, Picture.Canvas(), Rect(0, 0, kWidth, kHeight));
    }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

// --- baselines ---

void BM_Memcpy(benchmark::State& State) {
    TScene& s = Scene();
    std::uint32_t* dest = s.Screen.MutablePixelRow(0);
    const std::uint32_t* source = s.Picture.PixelRow(0);
    // The row length known only at run time, as in a blit: the library's memcpy, not inline code.
    std::size_t rowBytes = static_cast<std::size_t>(s.Picture.Width()) * sizeof *dest;
    Measure(State, kWidth * kHeight, [&] {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(dest + y * s.Screen.PixelStride(), source + y * s.Picture.PixelStride(),
                        rowBytes);
        benchmark::ClobberMemory();
    });
}

void BM_SdlBlit(benchmark::State& State) {
    TScene& s = Scene();
    SDL_SetColorKey(s.PictureSurface, SDL_FALSE, 0);
    SDL_Rect dest{0, 0, kWidth, kHeight};
    Measure(State, kWidth * kHeight,
            [&] { SDL_BlitSurface(s.PictureSurface, nullptr, s.ScreenSurface, &dest); });
}

void BM_SdlColorKeyBlit(benchmark::State& State) {
    TScene& s = Scene();
    SDL_SetSurfaceRLE(s.PictureSurface, 0);
    SDL_SetColorKey(s.PictureSurface, SDL_TRUE, 0);
    SDL_Rect dest{0, 0, kWidth, kHeight};
    Measure(State, kWidth * kHeight,
            [&] { SDL_BlitSurface(s.PictureSurface, nullptr, s.ScreenSurface, &dest); });
    SDL_SetColorKey(s.PictureSurface, SDL_FALSE, 0);
}

void BM_SdlColorKeyScaled(benchmark::State& State) {
    TScene& s = Scene();
    double scale = static_cast<double>(State.range(0)) / 100;
    SDL_SetSurfaceRLE(s.PictureSurface, 0);
    SDL_SetColorKey(s.PictureSurface, SDL_TRUE, 0);
    SDL_Rect dest{0, 0, static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale)};
    Measure(State, dest.w * dest.h,
            [&] { SDL_BlitScaled(s.PictureSurface, nullptr, s.ScreenSurface, &dest); });
    SDL_SetColorKey(s.PictureSurface, SDL_FALSE, 0);
}

void BM_SdlRenderCopyExMirrored(benchmark::State& State) {
    TScene& s = Scene();
    SDL_SetColorKey(s.PictureSurface, SDL_TRUE, 0);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(s.ScreenSurface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, s.PictureSurface);
    SDL_SetColorKey(s.PictureSurface, SDL_FALSE, 0);
    SDL_Rect dest{0, 0, kWidth, kHeight};
    Measure(State, kWidth * kHeight, [&] {
        SDL_RenderCopyEx(renderer, texture, nullptr, &dest, 0, nullptr, SDL_FLIP_HORIZONTAL);
        SDL_RenderFlush(renderer);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

// --- ours ---

void BM_SrcCopy(benchmark::State& State) {
    TScene& s = Scene();
    Measure(State, kWidth * kHeight, [&] {
        BitBlt(s.Screen.Canvas(), 0, 0, kWidth, kHeight, &s.Picture.Canvas(), 0, 0, SRCCOPY);
    });
}

void BM_TransparentPair(benchmark::State& State) {
    TScene& s = Scene();
    Measure(State, kWidth * kHeight, [&] { s.DrawTransparent(Rect(0, 0, kWidth, kHeight)); });
    State.counters["transparent_share"] = s.TransparentShare();
}

void BM_TransparentStretch(benchmark::State& State) {
    TScene& s = Scene();
    int width = static_cast<int>(kWidth * State.range(0) / 100);
    int height = static_cast<int>(kHeight * State.range(0) / 100);
    Measure(State, width * height, [&] { s.DrawTransparent(Rect(0, 0, width, height)); });
}

void BM_TransparentMirrored(benchmark::State& State) {
    TScene& s = Scene();
    Measure(State, kWidth * kHeight, [&] { s.DrawTransparent(Rect(kWidth, 0, 0, kHeight)); });
}

// A 32 x 32 sprite's frame whose rows are opaque runs of State.range(0) pixels with gaps as
// long between them, drawn through its mask in one raster operation: from the runs that a
// frame keeps (Runs), or from the mask bits (Bits). Where the second is faster, a frame keeps
// no runs (OpaqueRunsWorthCopying).
struct TRunsFrame {
    TBitmapImage Picture{32, 32, false}, Mask{32, 32, true};
    TOpaqueRuns Runs;

    explicit TRunsFrame(int Run) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool transparent = ((x + y) / Run) % 2 == 1;
                Mask.SetBit(x, y, transparent);
                Picture.Pixels[Picture.Offset(x, y)] = transparent ? 0 : 0xC0392B;
            }
        Runs = OpaqueRunsOf(Mask, Rect(0, 0, 32, 32));
    }
};

void MaskedCopy(benchmark::State& State, bool FromRuns) {
    TScene& s = Scene();
    const TRunsFrame frame(static_cast<int>(State.range(0)));
    TMaskedCopyJob job;
    job.Dest = &s.Screen.MutableImage();
    job.Clip = Rect(0, 0, job.Dest->Width, job.Dest->Height);
    job.Source = &frame.Picture;
    job.Mask = &frame.Mask;
    job.Area = Rect(0, 0, 32, 32);
    job.X = job.Y = 40;
    job.SourceBlackUnderMask = true;
    job.Runs = FromRuns ? &frame.Runs : nullptr;
    Measure(State, 32 * 32, [&] {
        RunRaster(job);
        benchmark::ClobberMemory();
    });
}

void BM_MaskedCopyRuns(benchmark::State& State) {
    MaskedCopy(State, true);
}

void BM_MaskedCopyBits(benchmark::State& State) {
    MaskedCopy(State, false);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_SdlBlit);
BENCHMARK(BM_SdlColorKeyBlit);
BENCHMARK(BM_SdlColorKeyScaled)->Arg(50)->Arg(70)->Arg(200);
BENCHMARK(BM_SdlRenderCopyExMirrored);
BENCHMARK(BM_SrcCopy);
BENCHMARK(BM_TransparentPair);
BENCHMARK(BM_TransparentStretch)->Arg(50)->Arg(70)->Arg(200);
BENCHMARK(BM_TransparentMirrored);
BENCHMARK(BM_MaskedCopyRuns)->DenseRange(1, 8)->Arg(16);
BENCHMARK(BM_MaskedCopyBits)->DenseRange(1, 8)->Arg(16);

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    return tav::RunWithRatios(
        argc, argv,
        {
            {"BM_SrcCopy", "BM_Memcpy", 0.9},
            {"BM_TransparentPair", "BM_SdlColorKeyBlit", 1.0},
            {"BM_TransparentStretch/50", "BM_SdlColorKeyScaled/50", 5.0},
            {"BM_TransparentStretch/70", "BM_SdlColorKeyScaled/70", 5.0}, // no whole factor
            {"BM_TransparentStretch/200", "BM_SdlColorKeyScaled/200", 5.0},
            {"BM_TransparentMirrored", "BM_SdlRenderCopyExMirrored", 1.0},
            // From a mean run of 6 pixels on, every level copies a frame's runs (RunsPay).
            {"BM_MaskedCopyRuns/6", "BM_MaskedCopyBits/6", 1.0},
        });
}
