// Smooth stretching: blends between the source pixels around each destination pixel's centre,
// keeps flat colour flat, and any clipped part comes out as it does in the whole stretch; a
// picture held in layers stretches as the whole picture drawn out does.
#include "tavistel/platform/graphics/Canvas.h"
#include "tests/platform/graphics/RandomSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

// Pixels are drawn row by row from a generator seeded here, so equal sizes and seeds give equal
// pictures and a failure can be repeated.
void FillRandomly(TBitmap& picture, int width, int height, unsigned seed) {
    TRandom random(seed);
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.MutablePixelRow(y)[x] = random.Pixel();
}

// The two pointers select the vector's range constructor, which copies Width() pixels. The result
// stays valid after the bitmap changes, and a whole row can be compared at once.
std::vector<std::uint32_t> Row(const TBitmap& bitmap, int y) {
    return {bitmap.PixelRow(y), bitmap.PixelRow(y) + bitmap.Width()};
}

TEST(SmoothStretch, BlendsBetweenTheSourcePixelsAroundEachCentre) {
    // Black and white enlarged 2.5 times: the centres map to -0.3 (the edge), 0.1, 0.5, 0.9
    // and 1.3 (the edge) of a source pixel.
    TBitmap picture;
    picture.SetSize(2, 1);
    picture.MutablePixelRow(0)[0] = 0x000000;
    picture.MutablePixelRow(0)[1] = 0xFFFFFF;
    TBitmap out;
    out.SetSize(5, 1);
    // A destination centre x maps to (x + 0.5) * 2 / 5 - 0.5, so x = 1 gives 0.1 and x = 2 gives
    // 0.5. The exact blends are 25.5, 127.5 and 229.5 of 255, and the expected 0x19, 0x80 and 0xE5
    // are 25, 128 and 229. The two end centres fall outside the range 0 to 1 and take the edge
    // pixel unblended.
    out.Canvas().SmoothStretchDraw(Rect(0, 0, 5, 1), picture);
    EXPECT_EQ(Row(out, 0),
              (std::vector<std::uint32_t>{0x000000, 0x191919, 0x808080, 0xE5E5E5, 0xFFFFFF}));
    // Each channel on its own.
    picture.MutablePixelRow(0)[1] = 0xFF0000;
    out.Canvas().SmoothStretchDraw(Rect(0, 0, 5, 1), picture);
    // The middle pixel lies halfway between black and red: red becomes 0x80, while green and blue
    // must stay zero with nothing carried over from the neighbouring channel.
    EXPECT_EQ(out.PixelRow(0)[2], 0x800000u);
}

TEST(SmoothStretch, FlatColourStaysFlatAndTheSameSizeIsACopy) {
    TBitmap flat;
    flat.SetSize(3, 2);
    flat.Canvas().Brush.Color = TColor(0x00336699);
    flat.Canvas().FillRect(Rect(0, 0, 3, 2));
    TBitmap out;
    out.SetSize(7, 5);
    // 3 x 2 to 7 x 5 is no whole multiple on either side, so the blend weights are fractions.
    // Weights that did not add up to one whole would shift the colour a little, and the exact
    // comparison below would show it.
    out.Canvas().SmoothStretchDraw(Rect(0, 0, 7, 5), flat);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(out.PixelRow(y)[x], flat.PixelRow(0)[0]);

    TBitmap picture;
    FillRandomly(picture, 9, 4, 7);
    TBitmap copy;
    copy.SetSize(9, 4);
    // At equal size the centre of x maps to (x + 0.5) - 0.5 = x, so no neighbour has a share and
    // the random pixels must come back unchanged.
    copy.Canvas().SmoothStretchDraw(Rect(0, 0, 9, 4), picture);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Row(copy, y), Row(picture, y));
}

TEST(SmoothStretch, AClippedPartIsThatPartOfTheWholeAndOnlyItChanges) {
    TBitmap picture;
    FillRandomly(picture, 7, 5, 11);
    TBitmap whole;
    whole.SetSize(24, 18);
    // The stretch covers (3, 2) to (20, 14) of a 24 x 18 target, which leaves a border on every
    // side where nothing may be drawn.
    whole.Canvas().SmoothStretchDraw(Rect(3, 2, 3 + 17, 2 + 12), picture);
    // In turn: the whole target, a part inside the stretch, a part that meets the stretch only in
    // its last pixel (19, 13), and the stretch's first pixel alone.
    const TRect parts[] = {{0, 0, 24, 18}, {5, 4, 9, 7}, {19, 13, 24, 18}, {3, 2, 4, 3}};
    for (const TRect& part : parts) {
        SCOPED_TRACE(std::to_string(part.Left) + "," + std::to_string(part.Top));
        TBitmap out;
        out.SetSize(24, 18);
        out.Canvas().Brush.Color = clWhite;
        out.Canvas().FillRect(Rect(0, 0, 24, 18));
        std::vector<TRect> changed;
        // Attached after the white fill, so the fill's own report is not in the list and only the
        // stretch is recorded.
        out.Canvas().OnChange = [&changed](const TRect& area) { changed.push_back(area); };
        out.Canvas().SelectClipRect(part);
        out.Canvas().SmoothStretchDraw(Rect(3, 2, 3 + 17, 2 + 12), picture);
        TRect drawn;
        IntersectRect(drawn, part, Rect(3, 2, 3 + 17, 2 + 12));
        // One report is expected, holding the clip cut to the stretch: for the part (19, 13, 24,
        // 18) that is (19, 13, 20, 14).
        EXPECT_EQ(changed, std::vector<TRect>{drawn});
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x) {
                // Right and Bottom are exclusive. Pixels outside must still have the white of the
                // fill, so a draw that spills over its clip fails here.
                const bool inside =
                    x >= drawn.Left && x < drawn.Right && y >= drawn.Top && y < drawn.Bottom;
                EXPECT_EQ(out.PixelRow(y)[x], inside ? whole.PixelRow(y)[x] : 0xFFFFFFu)
                    << x << ", " << y;
            }
    }
}

// The layered picture drawn out in full, as the screen it stands for would be.
void DrawOut(const TLayeredPicture& picture, TBitmap& whole) {
    whole.SetSize(picture.Width, picture.Height);
    whole.Canvas().Brush.Color = picture.Around;
    whole.Canvas().FillRect(Rect(0, 0, picture.Width, picture.Height));
    // The surrounding colour goes down first and the layers follow in list order, so a later layer
    // covers an earlier one where they overlap. This order is what the layered stretch is compared
    // with.
    for (const TPictureLayer& layer : picture.Layers)
        BitBlt(whole.Canvas(), layer.X, layer.Y, layer.Area.Width(), layer.Area.Height(),
               &const_cast<TBitmap*>(layer.Bitmap)->Canvas(), layer.Area.Left, layer.Area.Top,
               SRCCOPY);
}

TEST(SmoothStretch, APictureInLayersStretchesAsTheWholePictureDrawnOut) {
    // Enlarged and shrunk, with layers inside, across and outside the picture's edges, areas
    // past their bitmaps' edges, overlapping layers and none, whole and clipped.
    TRandom random(23);
    TBitmap bitmaps[3];
    for (int i = 0; i < 3; ++i)
        FillRandomly(bitmaps[i], random.Between(1, 30), random.Between(1, 20), 40 + i);
    for (int round = 0; round < 400; ++round) {
        TLayeredPicture picture{
            random.Between(1, 40), random.Between(1, 30), TColor(random.Pixel()), {}};
        // Zero layers is a case of its own: the picture is then nothing but its surrounding
        // colour.
        const int layers = random.Between(0, 3);
        for (int i = 0; i < layers; ++i) {
            const TBitmap& bitmap = bitmaps[random.Between(0, 2)];
            // The area may start up to 3 pixels before the bitmap and, being up to 3 longer than
            // it, may also end beyond it. Its sides are at least 1, so it is never empty.
            const int left = random.Between(-3, bitmap.Width() - 1);
            const int top = random.Between(-3, bitmap.Height() - 1);
            picture.Layers.push_back({&bitmap,
                                      Rect(left, top, left + random.Between(1, bitmap.Width() + 3),
                                           top + random.Between(1, bitmap.Height() + 3)),
                                      random.Between(-20, picture.Width + 5),
                                      random.Between(-20, picture.Height + 5)});
        }
        const int destLeft = random.Between(-5, 5);
        const int destTop = random.Between(-5, 5);
        // With sides up to 90 x 70 and a corner between -5 and 5, the stretch can run over each
        // edge of the 80 x 60 target.
        const TRect stretch = Rect(destLeft, destTop, destLeft + random.Between(1, 90),
                                   destTop + random.Between(1, 70));
        SCOPED_TRACE("round " + std::to_string(round));
        TBitmap whole;
        DrawOut(picture, whole);
        TBitmap expected;
        TBitmap out;
        // Both targets get the same ground, since the rows compared below also include pixels that
        // the stretch does not reach.
        for (TBitmap* target : {&expected, &out}) {
            target->SetSize(80, 60);
            target->Canvas().Brush.Color = clWhite;
            target->Canvas().FillRect(Rect(0, 0, 80, 60));
        }
        // The same clip goes to both targets. It can begin at 70 and be 20 wide, and so reach past
        // the target's right edge at 80.
        if (random.Chance(50)) {
            const int left = random.Between(0, 70);
            const int top = random.Between(0, 50);
            const TRect clip =
                Rect(left, top, left + random.Between(1, 20), top + random.Between(1, 20));
            expected.Canvas().SelectClipRect(clip);
            out.Canvas().SelectClipRect(clip);
        }
        // The reference is the stretch of the flat bitmap. The second call takes the layers
        // directly and must match it exactly, including the blends across layer edges.
        expected.Canvas().SmoothStretchDraw(stretch, whole);
        out.Canvas().SmoothStretchDraw(stretch, picture);
        // ASSERT ends the test at the first row that differs, so one fault does not repeat through
        // the remaining rounds.
        for (int y = 0; y < 60; ++y) ASSERT_EQ(Row(out, y), Row(expected, y)) << "row " << y;
    }
}

} // namespace
} // namespace tav
