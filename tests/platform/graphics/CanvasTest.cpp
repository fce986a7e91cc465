/*
 * Checks how pixels travel between small bitmaps through a canvas: raster operations, conversion
 * between monochrome and colour, stretching, mirroring, clipping and copies within one picture. A
 * test typically paints bitmaps from rows of letters or digits, draws, and compares the result,
 * read back as text, with the expected rows. The table-driven tests make a fresh destination for
 * each case, so no colour, clip region or copy mode carries over to the next. Two tests also watch
 * OnChange, which must name just the pixels drawn and stay silent when there are none.
 */
#include "tavistel/platform/graphics/Canvas.h"

#include "TextPictures.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TBitmap& Monochrome(TBitmap& Bitmap) {
    Bitmap.SetMonochrome(true);
    return Bitmap;
}

TEST(RasterOps, NamedOperationsCombinePixelsBitwise) {
    // The top bytes F0 and 3C pair destination and source bits in all four ways, so the operations
    // can be told apart: AND gives 0x300C05, OR 0xFCCFF5 and XOR 0xCCC3F0.
    constexpr std::uint32_t d = 0x00F0CC55; // as TColor
    constexpr std::uint32_t s = 0x003C0FA5;
    struct Case {
        TCopyMode rop;
        // Inverting also sets the top byte, which holds no colour channel, so such expectations
        // are masked to 24 bits; MERGEPAINT gives 0xF3FC5F.
        TColor expected;
    } cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {PATCOPY, clRed},
        {0x00BB0226 /* MERGEPAINT */, (~s | d) & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        TBitmap dest, source;
        dest.SetSize(1, 1);
        source.SetSize(1, 1);
        dest.Canvas().SetPixel(0, 0, d);
        source.Canvas().SetPixel(0, 0, s);
        // PATCOPY alone takes its result from the brush; a red result in another case would mean
        // the brush leaked in.
        dest.Canvas().Brush.Color = clRed;
        BitBlt(dest.Canvas(), 0, 0, 1, 1, &source.Canvas(), 0, 0, c.rop);
        EXPECT_EQ(dest.Canvas().Pixel(0, 0), c.expected) << std::hex << c.rop;
    }
}

// The four columns run through the bit pairs 00, 01, 10 and 11, so each expected string is the
// operation's truth table. SRCINVERT, for example, gives 0 in the two columns where the bits
// agree.
TEST(RasterOps, MonochromeTruthTables) {
    // Destination bits 0011 against source bits 0101.
    struct Case {
        TCopyMode rop;
        const char* expected;
    } cases[] = {{SRCCOPY, "0101"},   {SRCAND, "0001"},    {SRCPAINT, "0111"}, {SRCINVERT, "0110"},
                 {DSTINVERT, "1100"}, {BLACKNESS, "0000"}, {WHITENESS, "1111"}};
    for (const Case& c : cases) {
        TBitmap dest, source;
        Paint(Monochrome(dest), {"0011"});
        Paint(Monochrome(source), {"0101"});
        BitBlt(dest.Canvas(), 0, 0, 4, 1, &source.Canvas(), 0, 0, c.rop);
        EXPECT_EQ(Text(dest), TTextPicture{c.expected}) << std::hex << c.rop;
    }
}

TEST(RasterOps, ColourToMonochromeMarksTheSourceBackgroundColour) {
    TBitmap strip, mask;
    Paint(strip, {"RG.R", "WRBR"});
    Monochrome(mask).SetSize(4, 2);
    // The colour is set on the source canvas: its red pixels become 1 and the others 0.
    strip.Canvas().SetBackgroundColor(clRed);
    mask.Canvas().CopyRect(Rect(0, 0, 4, 2), strip.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Text(mask), (TTextPicture{"1001", "0101"}));
    // The destination's background colour plays no part in this direction.
    mask.Canvas().SetBackgroundColor(clRed);
    // Now the one white pixel, at the start of the second row, is marked. The mask's red
    // background would have given the earlier pattern again if it counted.
    strip.Canvas().SetBackgroundColor(clWhite);
    mask.Canvas().CopyRect(Rect(0, 0, 4, 2), strip.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Text(mask), (TTextPicture{"0000", "1000"}));
}

TEST(RasterOps, MonochromeToColourTakesTheDestinationsBackgroundAndTextColours) {
    TBitmap mask, picture;
    Paint(Monochrome(mask), {"1010"});
    Paint(picture, {"WWWW"});
    // A 1 bit takes the background colour and a 0 bit the text colour, so 1010 becomes blue,
    // yellow, blue, yellow.
    picture.Canvas().SetBackgroundColor(clBlue);
    picture.Canvas().SetTextColor(clYellow);
    mask.Canvas().SetBackgroundColor(clRed); // the source's colours do not count
    picture.Canvas().CopyRect(Rect(0, 0, 4, 1), mask.Canvas(), Rect(0, 0, 4, 1));
    EXPECT_EQ(Text(picture), TTextPicture{"BYBY"});
}

TEST(Canvas, FillRectPaintsTheBrushWithinClipAndSurface) {
    TBitmap colour, mono;
    Paint(colour, {"....", "....", "...."});
    colour.Canvas().Brush.Color = clBlue;
    colour.Canvas().SelectClipRect(Rect(1, 0, 10, 2));
    // The rectangle overhangs the picture on three sides; cut by the clip region it leaves columns
    // 1 and 2 of row 1.
    colour.Canvas().FillRect(Rect(-5, 1, 3, 9));
    EXPECT_EQ(Text(colour), (TTextPicture{"....", ".BB.", "...."}));

    // On a monochrome picture the brush paints the nearer of black and white.
    Paint(Monochrome(mono), {"0000"});
    // Silver is nearer to white and sets both pixels to 1; navy is nearer to black and then clears
    // the second.
    mono.Canvas().Brush.Color = clSilver;
    mono.Canvas().FillRect(Rect(0, 0, 2, 1));
    mono.Canvas().Brush.Color = clNavy;
    mono.Canvas().FillRect(Rect(1, 0, 2, 1));
    EXPECT_EQ(Text(mono), TTextPicture{"1000"});
}

TEST(Canvas, StretchingTakesTheNearestSourcePixelAtEachCentre) {
    TBitmap source;
    Paint(source, {"RGBYC"});
    struct Case {
        int width;
        const char* expected;
    } cases[] = {{10, "RRGGBBYYCC"}, {2, "GY"}, {3, "RBC"}, {-5, "CYBGR"}, {-2, "YG"}};
    for (const Case& c : cases) {
        TBitmap dest;
        Paint(dest, {".........."});
        // A negative width extends to the left of the start, so starting at 5 for -5 still covers
        // columns 0 to 4.
        int left = c.width < 0 ? -c.width : 0;
        StretchBlt(dest.Canvas(), left, 0, c.width, 1, &source.Canvas(), 0, 0, 5, 1, SRCCOPY);
        std::string expected = c.expected;
        // Padding with black to the full ten columns also proves that nothing beyond the stretched
        // width was painted.
        expected.resize(10, '.');
        EXPECT_EQ(Text(dest), TTextPicture{expected}) << c.width;
    }
}

TEST(Canvas, SwappedEdgesMirrorWithinTheSameRectangle) {
    TBitmap source;
    Paint(source, {"RG", "BY"});
    struct Case {
        // Left greater than Right mirrors sideways, Top greater than Bottom upside down. The
        // pixels covered are the same in all four cases, columns and rows 1 and 2.
        TRect dest;
        TTextPicture expected;
    } cases[] = {
        {Rect(1, 1, 3, 3), {"....", ".RG.", ".BY.", "...."}},
        {Rect(3, 1, 1, 3), {"....", ".GR.", ".YB.", "...."}},
        {Rect(1, 3, 3, 1), {"....", ".BY.", ".RG.", "...."}},
        {Rect(3, 3, 1, 1), {"....", ".YB.", ".GR.", "...."}},
    };
    for (const Case& c : cases) {
        TBitmap dest;
        Paint(dest, {"....", "....", "....", "...."});
        dest.Canvas().CopyRect(c.dest, source.Canvas(), Rect(0, 0, 2, 2));
        EXPECT_EQ(Text(dest), c.expected);
    }
}

TEST(Canvas, CopiesAreClippedToBothPicturesAndTheClipRegion) {
    TBitmap source;
    Paint(source, {"RGB", "YCM"});
    struct Case {
        const char* what;
        TRect clip; // empty: no clip region
        TRect dest;
        TRect sourceArea;
        TTextPicture expected;
        // The part of dest that was really drawn. In the first case source pixel (1, 1) lands on
        // (0, 0), so only C and M arrive and the report is 2 x 1, not 3 x 2.
        TRect changed;
    } cases[] = {
        {"destination off the left and top",
         {},
         Rect(-1, -1, 2, 1),
         Rect(0, 0, 3, 2),
         {"CM..", "....", "...."},
         Rect(0, 0, 2, 1)},
        {"destination off the right and bottom",
         {},
         Rect(2, 2, 5, 4),
         Rect(0, 0, 3, 2),
         {"....", "....", "..RG"},
         Rect(2, 2, 4, 3)},
        {"source partly outside its picture",
         {},
         Rect(0, 0, 4, 3),
         Rect(-1, 0, 3, 3),
         {".RGB", ".YCM", "...."},
         Rect(1, 0, 4, 2)},
        {"clip region",
         Rect(1, 0, 2, 9),
         Rect(0, 0, 3, 2),
         Rect(0, 0, 3, 2),
         {".G..", ".C..", "...."},
         Rect(1, 0, 2, 2)},
    };
    for (const Case& c : cases) {
        TBitmap dest;
        Paint(dest, {"....", "....", "...."});
        if (!IsRectEmpty(c.clip)) dest.Canvas().SelectClipRect(c.clip);
        // Collecting the rectangles, rather than keeping the last, also checks that one copy
        // reports exactly once.
        std::vector<TRect> changed;
        dest.Canvas().OnChange = [&](const TRect& r) { changed.push_back(r); };
        dest.Canvas().CopyRect(c.dest, source.Canvas(), c.sourceArea);
        EXPECT_EQ(Text(dest), c.expected) << c.what;
        EXPECT_EQ(changed, std::vector<TRect>{c.changed}) << c.what;
    }
}

TEST(Canvas, NothingDrawnMeansNoChangeReported) {
    TBitmap dest, source;
    Paint(dest, {"...."});
    Paint(source, {"RR"});
    int changes = 0;
    dest.Canvas().OnChange = [&](const TRect&) { ++changes; };
    // The bitmap has its own notification beside the canvas's; both feed one counter, so neither
    // may fire.
    dest.OnChange = [&](TGraphic&) { ++changes; };
    dest.Canvas().CopyRect(Rect(5, 0, 7, 1), source.Canvas(), Rect(0, 0, 2, 1)); // off the picture
    dest.Canvas().CopyRect(Rect(0, 0, 0, 1), source.Canvas(), Rect(0, 0, 2, 1)); // no width
    dest.Canvas().CopyRect(Rect(0, 0, 2, 1), source.Canvas(), Rect(2, 0, 4, 1)); // no source pixels
    BitBlt(dest.Canvas(), 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY);                   // no source at all
    // The region lies below this one-row picture, so clip and surface share no pixel and the fill
    // has nothing to paint.
    dest.Canvas().SelectClipRect(Rect(2, 2, 3, 3));
    dest.Canvas().FillRect(Rect(0, 0, 4, 1));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Text(dest), TTextPicture{"...."});
}

TEST(Canvas, ClipRectIsTheRegionWithinTheSurface) {
    TBitmap b;
    b.SetSize(10, 8);
    TCanvas& c = b.Canvas();
    EXPECT_FALSE(c.HasClipRegion());
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 8));
    c.SelectClipRect(Rect(-3, 2, 5, 20));
    EXPECT_EQ(c.ClipRect(), Rect(0, 2, 5, 8));
    c.SelectClipRect(Rect(20, 20, 30, 30));
    // A region wholly off the surface gives the all-zero rectangle, not an inverted or far-off
    // one.
    EXPECT_EQ(c.ClipRect(), TRect{});
    c.SelectNoClip();
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 8));
}

TEST(Canvas, PixelsOutsideTheClipAreNotTouched) {
    TBitmap b;
    Paint(b, {"..", ".."});
    b.Canvas().SelectClipRect(Rect(0, 0, 1, 2));
    b.Canvas().SetPixel(1, 0, clRed);
    b.Canvas().SetPixel(0, 1, clRed);
    b.Canvas().SetPixel(-1, 0, clRed);
    EXPECT_EQ(Text(b), (TTextPicture{"..", "R."}));
    // Reading obeys the clip too: (1, 1) exists and is black, yet reads as clNone because it is
    // outside the region.
    EXPECT_EQ(b.Canvas().Pixel(1, 1), clNone);
    EXPECT_EQ(b.Canvas().Pixel(0, 1), clRed);
}

// A block moved within its own picture reads the picture as it was before the move.
TEST(Canvas, OverlappingMovesWithinOnePicture) {
    // The blocks are 4 x 2 and overlap their sources. Moving right, a plain left-to-right loop
    // would reread pixels it had just written and leave RGRGRG in the first row instead of RGRGBY;
    // moving down, a top-to-bottom loop would repeat the first row.
    struct Case {
        const char* what;
        int x, y, xSrc, ySrc;
        TTextPicture expected;
    } cases[] = {
        {"left", 0, 0, 2, 0, {"BYCMCM", "gnRRRR", "WRGBGB"}},
        {"right", 2, 0, 0, 0, {"RGRGBY", "CMCMgn", "WRGBGB"}},
        {"down", 0, 1, 0, 0, {"RGBYCM", "RGBYRR", "CMgnGB"}},
        {"up", 0, 0, 0, 1, {"CMgnCM", "WRGBRR", "WRGBGB"}},
    };
    for (const Case& c : cases) {
        for (bool mono : {false, true}) {
            TBitmap b;
            Paint(b, {"RGBYCM", "CMgnRR", "WRGBGB"});
            if (mono) b.SetMonochrome(true);
            TBitmap expected;
            Paint(expected, c.expected);
            // The expected picture goes through the same conversion, so the test need not spell
            // out which colours become 1.
            if (mono) expected.SetMonochrome(true);
            BitBlt(b.Canvas(), c.x, c.y, 4, 2, &b.Canvas(), c.xSrc, c.ySrc, SRCCOPY);
            EXPECT_EQ(Text(b), Text(expected)) << c.what << (mono ? " (monochrome)" : "");
        }
    }
}

TEST(Canvas, OverlappingStretchAndOperationsReadTheOldPicture) {
    TBitmap b;
    Paint(b, {"RGBY"});
    StretchBlt(b.Canvas(), 0, 0, 4, 1, &b.Canvas(), 1, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Text(b), TTextPicture{"GGBB"});
    Paint(b, {"RGBY"});
    // Reversing the row onto itself pixel by pixel would give YBBY, as the second half would read
    // the half already written.
    StretchBlt(b.Canvas(), 4, 0, -4, 1, &b.Canvas(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(Text(b), TTextPicture{"YBGR"});
    Paint(b, {"RGBY"});
    // Reading new pixels would show here as well: the third would become B|Y, white, instead of
    // B|G, cyan.
    BitBlt(b.Canvas(), 1, 0, 3, 1, &b.Canvas(), 0, 0, SRCPAINT);
    EXPECT_EQ(Text(b), TTextPicture{"RYCW"}); // G|R, B|G, Y|B
}

} // namespace
} // namespace tav
