// The fast raster routine against the reference, pixel for pixel, on random pictures, sizes,
// offsets, clips, mirrors, stretches and overlapping copies within one picture.
#include "tavistel/platform/graphics/Raster.h"
#include "tests/platform/graphics/RandomSource.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tav {
namespace {

// The order matters: Fill takes entries 1 and 2, white and red, for its one-colour rows. The last
// colour has three different bytes, so swapped channels show up.
constexpr TColor kColors[] = {clBlack, clWhite, clRed, clLime, clBlue, 0x00123456};
// The named codes include some that read no source at all, such as BLACKNESS, DSTINVERT and
// PATCOPY, so the routines are also tried where the source must not matter.
constexpr TCopyMode kRops[] = {SRCCOPY,   SRCAND,  SRCPAINT,   SRCINVERT,  DSTINVERT,  BLACKNESS,
                               WHITENESS, PATCOPY, 0x00BB0226, 0x005A0049, 0x00E20746, 0x00220326};

// Random content with long runs, so that whole mask words are all 0 or all 1 now and then.
void Fill(TBitmap& Bitmap, int Width, int Height, bool Mono, TRandom& Random) {
    // Format and size are set before the image is fetched, so the loop below writes into the final
    // store.
    Bitmap.SetMonochrome(Mono);
    Bitmap.SetSize(Width, Height);
    TBitmapImage& image = Bitmap.MutableImage();
    for (int y = 0; y < Height; ++y) {
        // Drawn once per row: 0 gives random pixels, 1 and 2 a row of a single value.
        int style = Random.Between(0, 2);
        for (int x = 0; x < Width; ++x) {
            if (Mono) {
                // A random row draws a new word for each pixel and uses one bit of it: x = 70
                // takes bit 6. The other two styles set every bit of the row to 1 or to 0.
                std::uint64_t bits = style == 0 ? Random.Word() : style == 1 ? ~0ull : 0;
                image.SetBit(x, y, (bits >> (x % 64)) & 1);
            } else {
                TColor c = style == 0 ? Random.Pick(kColors) : kColors[style];
                image.Pixels[image.Offset(x, y)] = ColorToPixel(c);
            }
        }
    }
}

// Holds the shape of one copy but not the pixels. Those come from the same random stream, so
// repeating case n means running the cases before it as well.
struct TCase {
    bool destMono = false, sourceMono = false, samePicture = false;
    int destWidth = 0, destHeight = 0, sourceWidth = 0, sourceHeight = 0;
    TBlitRequest request;
    TRect clip;
    TBlitColors colors;

    std::string Describe() const {
        std::ostringstream s;
        // Only the rop is printed in hex; std::dec switches back, or the coordinates after it
        // would come out in hex too.
        s << (destMono ? "mono" : "colour") << " " << destWidth << "x" << destHeight << " <- "
          << (samePicture  ? "itself"
              : sourceMono ? "mono"
                           : "colour")
          << " " << sourceWidth << "x" << sourceHeight << ", rop " << std::hex << request.Rop
          << std::dec << ", dest (" << request.X << "," << request.Y << " " << request.Width << "x"
          << request.Height << "), source (" << request.XSrc << "," << request.YSrc << " "
          << request.WidthSrc << "x" << request.HeightSrc << "), clip (" << clip.Left << ","
          << clip.Top << "," << clip.Right << "," << clip.Bottom << ")";
        return s.str();
    }
};

// Every draw moves the shared generator on, so adding, removing or reordering one changes all the
// cases after it.
TCase RandomCase(TRandom& r) {
    TCase c;
    c.destMono = r.Chance(35);
    c.samePicture = r.Chance(20);
    // A copy within one picture has one format and one size, so the source takes both from the
    // destination.
    c.sourceMono = c.samePicture ? c.destMono : r.Chance(40);
    c.destWidth = r.Between(1, 200);
    c.destHeight = r.Between(1, 8);
    c.sourceWidth = c.samePicture ? c.destWidth : r.Between(1, 200);
    c.sourceHeight = c.samePicture ? c.destHeight : r.Between(1, 8);
    TBlitRequest& q = c.request;
    q.Rop = r.Pick(kRops);
    // Starts may lie before the edge and sizes may run past the far one, so clipping is needed on
    // every side. A 100-wide destination can get X = -20 and Width = 140.
    q.X = r.Between(-20, c.destWidth - 1);
    q.Y = r.Between(-2, c.destHeight - 1);
    q.Width = r.Between(1, c.destWidth + 40);
    q.Height = r.Between(1, c.destHeight + 3);
    q.XSrc = r.Between(-20, c.sourceWidth - 1);
    q.YSrc = r.Between(-2, c.sourceHeight - 1);
    // 1:1, stretched or shrunk by a whole factor; every other shape mirrored.
    int shape = r.Between(0, 5);
    // Shapes 0 and 1 are 1:1, 2 and 3 take any source size, and 4 and 5 replace it below with a
    // multiple of the destination's.
    q.WidthSrc = shape < 2 ? q.Width : r.Between(1, c.sourceWidth + 40);
    q.HeightSrc = shape < 2 ? q.Height : r.Between(1, c.sourceHeight + 3);
    if (shape >= 4) {
        q.WidthSrc = q.Width * r.Between(2, 4);
        q.HeightSrc = q.Height * r.Between(1, 3);
    }
    // Mirroring comes last, because two negative sizes on one axis would cancel out. With shape 5,
    // a width of 50 and a factor of 3, the source is 150 wide and the width may then become -50;
    // negated earlier, both would be negative.
    if (shape % 2 == 1) {
        if (r.Chance(50))
            q.Width = -q.Width;
        else
            q.HeightSrc = -q.HeightSrc;
    }
    c.clip = Rect(0, 0, c.destWidth, c.destHeight);
    // The corners are drawn independently, so the right edge can fall left of the left one, which
    // leaves nothing to draw.
    if (r.Chance(30))
        c.clip = Rect(r.Between(-5, c.destWidth), r.Between(-2, c.destHeight),
                      r.Between(0, c.destWidth + 5), r.Between(0, c.destHeight + 2));
    c.colors = {r.Pick(kColors), r.Pick(kColors), r.Pick(kColors), r.Pick(kColors)};
    return c;
}

TEST(RasterPaths, FastMatchesReferenceOnRandomCopies) {
    TRandom random(20240611);
    int planned = 0;
    for (int n = 0; n < 20000; ++n) {
        TCase c = RandomCase(random);
        TBitmap reference, fast, source;
        Fill(reference, c.destWidth, c.destHeight, c.destMono, random);
        // Both pictures must start out equal, since pixels the copy leaves alone are compared as
        // well.
        fast.Assign(&reference);
        // Filled even when the picture is copied onto itself, though that case does not use it.
        Fill(source, c.sourceWidth, c.sourceHeight, c.sourceMono, random);

        // For a copy onto itself each routine gets its own picture as the source. Giving both the
        // same one would let the first result feed the second and would lose the overlap.
        auto referenceJob =
            PlanBlit(reference, c.clip, c.request, c.samePicture ? &reference : &source, c.colors);
        auto fastJob = PlanBlit(fast, c.clip, c.request, c.samePicture ? &fast : &source, c.colors);
        // Both plans have to agree on whether there is anything to draw, so testing one of them is
        // enough below.
        ASSERT_EQ(referenceJob.has_value(), fastJob.has_value());
        if (!referenceJob) continue;
        ++planned;
        ReferenceRaster(*referenceJob);
        FastRaster(*fastJob);
        const TBitmapImage& a = reference.Image();
        const TBitmapImage& b = fast.Image();
        // Compares the entire stores, colour pixels and mono bits, so a write outside the clip is
        // caught too.
        ASSERT_TRUE(a.Pixels == b.Pixels && a.Bits == b.Bits)
            << "case " << n << ": " << c.Describe();
    }
    // Skipped cases prove nothing, so more than 6666 of the 20000 must really have been drawn.
    EXPECT_GT(planned, 20000 / 3); // the cases are not mostly empty
}

} // namespace
} // namespace tav
