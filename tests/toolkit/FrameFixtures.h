// Frame-list fixtures: "Data" streams written byte by byte from frame records and a strip,
// the screensaver's stored frame list, generated strips, and the plain raster recipe of a
// frame draw to compare drawing with.
#pragma once

#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/toolkit/Sprframe.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tav::test {

using Bytes = std::vector<std::uint8_t>;

struct TFrameSpec {
    std::string Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// One 90-byte frame record; NameLength overrides the length byte when not negative.
Bytes FrameRecord(const TFrameSpec& Frame, int NameLength = -1);
// Count, the records, then the strip block (the bitmap's "Data"; none when Strip is null).
Bytes FrameListData(const std::vector<TFrameSpec>& Frames, const TBitmap* Strip);
Bytes Int16Bytes(std::int16_t Value);
Bytes Int32Bytes(std::uint32_t Value);
Bytes Concat(std::initializer_list<Bytes> Parts);

Bytes ReadBinaryFile(const std::string& Path);
// The screensaver's stored frame list: 12 frames over a 4005 x 63 strip.
std::string StoredFrameListPath();

std::unique_ptr<TFrameList> ReadFrameList(const Bytes& Data, TColor Transparent = clBlack);
Bytes WriteFrameList(TFrameList& List);

// A colour bitmap of Width x Height whose pixels come from Colors at random.
std::unique_ptr<TBitmap> RandomPicture(std::mt19937& Random, int Width, int Height,
                                       const std::vector<TColor>& Colors);
// A colour bitmap whose rows are runs of 1 to MaxRun pixels, each of a colour from Colors at
// random: the long opaque runs of a sprite's figure, where Colors holds the transparent one.
std::unique_ptr<TBitmap> RunsPicture(std::mt19937& Random, int Width, int Height,
                                     const std::vector<TColor>& Colors, int MaxRun = 24);
// A colour bitmap filled with one colour.
std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Color);

bool SamePixels(const TBitmap& A, const TBitmap& B);
// A copy with its own pixels.
std::unique_ptr<TBitmap> CopyOf(const TBitmap& Source);

// The frame draw as two stretch copies: the mask with SRCAND (when transparent), then the
// picture with SRCPAINT or SRCCOPY, onto the destination rectangle with swapped edges for
// mirroring.
void PlotByRecipe(TCanvas& Canvas, TFrame& Frame, int X, int Y, bool MirrorX, bool MirrorY,
                  bool Transparent, long double Scale);

} // namespace tav::test
