// Frame speed, each beside SDL2 doing the same job in the same run: drawing a banner frame
// and a sprite's 32 x 32 disc transparent and unscaled onto a 1024 x 768 screen (SDL: a
// colour-keyed blit, RLE-accelerated for those, plain for a noise-like frame), reading the stored
// frame list with its masks (SDL: decoding the strip BMP and converting it to 32 bits), reading a
// list of a thousand frames over one strip, and of the most a list holds (beside one frame over it:
// records cost, overlap does not), and changing the
// transparent colour of the stored list. After the run a table gives every ratio with its
// target, from CPU times. Each runs at every raster level this processor has, or at the one
// TAVISTEL_RASTER names.
#include "bench/RatioReporter.h"
#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/toolkit/Sprframe.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tav {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kAt = 100; // where frames are drawn

// The stored frame list of the screensaver, found beside this file's folder.
const Bytes& StoredFrameList() {
    static const Bytes data = [] {
        std::string here = __FILE__;
        std::string root = here.substr(0, here.rfind("/bench/"));
        std::ifstream file(root + "/resources/pictures/framelist.data", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return data;
}

// The strip BMP inside the stored list: after the count, twelve records and the length.
const std::uint8_t* StripFile(std::size_t& Size) {
    const Bytes& data = StoredFrameList();
    std::size_t at = 2 + 12 * 90;
    Size = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
           (static_cast<std::size_t>(data[at + 3]) << 24);
    return data.data() + at + 4;
}

std::unique_ptr<TFrameList> ReadStored() {
    auto list = std::make_unique<TFrameList>(clBlack);
    const Bytes& data = StoredFrameList();
    TReadOnlyMemoryStream stream(data.data(), data.size());
    list->ReadData(stream);
    return list;
}

SDL_Surface* SurfaceOf(TBitmap& Bitmap) {
    return SDL_CreateRGBSurfaceWithFormatFrom(
        Bitmap.MutablePixelRow(0), Bitmap.Width(), Bitmap.Height(), 32,
        static_cast<int>(Bitmap.PixelStride() * 4), SDL_PIXELFORMAT_XRGB8888);
}

// A frame's picture as a surface of its own, black being the colour key.
SDL_Surface* FrameSurface(const TFrame& Frame, bool Rle) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, Frame.FrameWidth(), Frame.FrameHeight(), 32, SDL_PIXELFORMAT_XRGB8888);
    const TBitmapImage& strip = Frame.StripBitmap().Image();
    for (int y = 0; y < Frame.FrameHeight(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    &strip.Pixels[strip.Offset(Frame.StripLeft(), Frame.StripTop() + y)],
                    static_cast<std::size_t>(Frame.FrameWidth()) * 4);
    SDL_SetColorKey(surface, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(surface, Rle ? 1 : 0);
    return surface;
}

struct TScreen {
    TBitmap Bitmap;
    SDL_Surface* Surface;
    TScreen() {
        Bitmap.SetSize(kScreenWidth, kScreenHeight);
        TBitmapImage& image = Bitmap.MutableImage();
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                image.Pixels[image.Offset(x, y)] = 0x406080 + static_cast<std::uint32_t>(x % 64);
        Surface = SurfaceOf(Bitmap);
    }
    ~TScreen() { SDL_FreeSurface(Surface); }
};

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

// A frame as wide and high as TEKST03 whose pixels are black (transparent) or a random
// colour at random, half and half.
std::unique_ptr<TFrameList> NoiseList() {
    auto list = std::make_unique<TFrameList>(clBlack);
    TBitmap picture;
    picture.SetSize(665, 57);
    std::mt19937 random(5);
    TBitmapImage& image = picture.MutableImage();
    for (std::uint32_t& pixel : image.Pixels) pixel = random() % 2 ? 0 : random() & 0xFFFFFF;
    list->AddPicture("noise", picture);
    return list;
}

double TransparentShare(const TFrame& Frame) {
    int transparent = 0;
    TRect r = Frame.StripRect();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) transparent += Frame.MaskBitmap().Image().Bit(x, y);
    return static_cast<double>(transparent) / (r.Width() * r.Height());
}

void PlotFrame(benchmark::State& State, TFrame& Frame) {
    TCanvas& canvas = Screen().Bitmap.Canvas();
    for (auto _ : State) Frame.PlotEx(canvas, kAt, kAt, false, false, true, 1.0L);
    State.SetItemsProcessed(State.iterations() * Frame.FrameWidth() * Frame.FrameHeight());
    State.counters["transparent_share"] = TransparentShare(Frame);
}

void SdlBlitFrame(benchmark::State& State, const TFrame& Frame, bool Rle) {
    SDL_Surface* surface = FrameSurface(Frame, Rle);
    SDL_Rect dest{kAt, kAt, Frame.FrameWidth(), Frame.FrameHeight()};
    SDL_BlitSurface(surface, nullptr, Screen().Surface, &dest); // encodes the runs
    for (auto _ : State) {
        SDL_Rect at = dest;
        SDL_BlitSurface(surface, nullptr, Screen().Surface, &at);
    }
    State.SetItemsProcessed(State.iterations() * Frame.FrameWidth() * Frame.FrameHeight());
    SDL_FreeSurface(surface);
}

TFrameList& Stored() {
    static std::unique_ptr<TFrameList> list = ReadStored();
    return *list;
}

TFrameList& Noise() {
    static std::unique_ptr<TFrameList> list = NoiseList();
    return *list;
}

// A sprite's frame: a red disc of 32 x 32 over black, the transparent colour.
TFrameList& Disc() {
    static std::unique_ptr<TFrameList> list = [] {
        auto discs = std::make_unique<TFrameList>(clBlack);
        TBitmap picture;
        picture.SetSize(32, 32);
        TBitmapImage& image = picture.MutableImage();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.Pixels[image.Offset(x, y)] =
                    (x - 16) * (x - 16) + (y - 16) * (y - 16) < 256 ? 0xE03020u : 0u;
        discs->AddPicture("disc", picture);
        return discs;
    }();
    return *list;
}

// --- drawing: State.range(0) is the frame index of the stored list ---

void BM_PlotBanner(benchmark::State& State) {
    PlotFrame(State, *Stored().Frames(static_cast<int>(State.range(0))));
}

void BM_SdlRleBlitBanner(benchmark::State& State) {
    SdlBlitFrame(State, *Stored().Frames(static_cast<int>(State.range(0))), true);
}

void BM_PlotDisc(benchmark::State& State) {
    PlotFrame(State, *Disc().Frames(0));
}

void BM_SdlRleBlitDisc(benchmark::State& State) {
    SdlBlitFrame(State, *Disc().Frames(0), true);
}

void BM_PlotNoise(benchmark::State& State) {
    PlotFrame(State, *Noise().Frames(0));
}

void BM_SdlColorKeyBlitNoise(benchmark::State& State) {
    SdlBlitFrame(State, *Noise().Frames(0), false);
}

void BM_SdlRleBlitNoise(benchmark::State& State) {
    SdlBlitFrame(State, *Noise().Frames(0), true);
}

// --- reading ---

void BM_ReadStoredList(benchmark::State& State) {
    for (auto _ : State) {
        std::unique_ptr<TFrameList> list = ReadStored();
        benchmark::DoNotOptimize(list->Mask().Image().Bits.data());
    }
}

void BM_SdlDecodeStrip(benchmark::State& State) {
    std::size_t size = 0;
    const std::uint8_t* file = StripFile(size);
    for (auto _ : State) {
        SDL_Surface* decoded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file, static_cast<int>(size)), 1);
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_XRGB8888, 0);
        benchmark::DoNotOptimize(converted->pixels);
        SDL_FreeSurface(converted);
        SDL_FreeSurface(decoded);
    }
}

// N frames that all cover one 1024 x 1024 strip of two colours (a list may place its frames
// anywhere in the strip), as stored: the count, the 90-byte records, the strip's Data. A list
// of one frame over the same strip is the peer: reading costs the strip's pixels plus the
// records, however many frames share them.
Bytes OverlappingList(int Frames) {
    constexpr int kSide = 1024;
    TIOBitmap strip;
    strip.SetSize(kSide, kSide);
    TBitmapImage& image = strip.MutableImage();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.Pixels[image.Offset(x, y)] = (x / 16 + y / 16) % 2 ? 0xFF0000u : 0u;
    strip.SetPixelFormat(pf8bit);
    TMemoryStream data;
    data.WriteLE(static_cast<std::int16_t>(Frames));
    for (int i = 0; i < Frames; ++i) {
        std::uint8_t record[90] = {};
        const std::string name = "F" + std::to_string(i);
        record[1] = static_cast<std::uint8_t>(name.size());
        std::memcpy(record + 2, name.data(), name.size());
        const std::int16_t numbers[4] = {0, 0, kSide, kSide};
        for (int n = 0; n < 4; ++n) {
            record[82 + 2 * n] = static_cast<std::uint8_t>(numbers[n] & 0xFF);
            record[83 + 2 * n] = static_cast<std::uint8_t>(numbers[n] >> 8);
        }
        data.WriteBuffer(record, sizeof record);
    }
    strip.WriteData(data);
    return data.TakeBytes();
}

// State.range(0) frames over the strip, read with red as the transparent colour, so that
// the frames' builds blacken and overlap.
void BM_ReadOverlappingList(benchmark::State& State) {
    const Bytes data = OverlappingList(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TFrameList list(clRed);
        TReadOnlyMemoryStream stream(data.data(), data.size());
        list.ReadData(stream);
        benchmark::DoNotOptimize(list.Mask().Image().Bits.data());
    }
}

// --- changing the transparent colour: back and forth between black and a lettering colour ---

void BM_SetTransparentColor(benchmark::State& State) {
    std::unique_ptr<TFrameList> list = ReadStored();
    // The first colour of TEKST03's lettering along its row 30.
    std::uint32_t lettering = 0;
    for (int x = 604; x < 1269 && lettering == 0; ++x)
        lettering = list->Strip().Image().PixelAt(x, 30);
    const TColor colours[] = {PixelToColor(lettering), clBlack};
    std::size_t next = 0;
    for (auto _ : State) {
        list->SetTransparentColor(colours[next]);
        next ^= 1;
    }
}

constexpr int kBannerFrames = 12;

void BannerArgs(benchmark::internal::Benchmark* Benchmark) {
    for (int i = 0; i < kBannerFrames; ++i) Benchmark->Arg(i);
}

BENCHMARK(BM_PlotBanner)->Apply(BannerArgs);
BENCHMARK(BM_SdlRleBlitBanner)->Apply(BannerArgs);
BENCHMARK(BM_PlotDisc);
BENCHMARK(BM_SdlRleBlitDisc);
BENCHMARK(BM_PlotNoise);
BENCHMARK(BM_SdlColorKeyBlitNoise);
BENCHMARK(BM_SdlRleBlitNoise);
BENCHMARK(BM_ReadStoredList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlDecodeStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOverlappingList)->Arg(1)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTransparentColor)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    std::vector<tav::TRatioTarget> targets;
    for (int i = 0; i < tav::kBannerFrames; ++i)
        targets.push_back({"BM_PlotBanner/" + std::to_string(i),
                           "BM_SdlRleBlitBanner/" + std::to_string(i), 1.0});
    targets.push_back({"BM_PlotDisc", "BM_SdlRleBlitDisc", 1.0});
    targets.push_back({"BM_PlotNoise", "BM_SdlColorKeyBlitNoise", 1.0});
    targets.push_back({"BM_ReadStoredList", "BM_SdlDecodeStrip", 1.0});
    targets.push_back({"BM_ReadOverlappingList/1000", "BM_ReadOverlappingList/1", 0.5});
    return tav::RunAtEveryRasterLevel(argc, argv, targets);
}
