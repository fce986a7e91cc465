// The drawing steps that frames take on their strips, written out as canvas calls: building a
// frame's mask for a transparent colour, plotting it transparent, mirrored and scaled, and
// closing the gap of a removed frame.
#include "TextPictures.h"
#include "tavistel/platform/graphics/Canvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace tav {
namespace {

// A picture strip and its monochrome mask, kept at the same size so that one rectangle addresses a
// frame in both.
struct TStrips {
    TBitmap Strip;
    TBitmap Mask;

    explicit TStrips(const TTextPicture& Picture) {
        Paint(Strip, Picture);
        Mask.SetMonochrome(true);
        Mask.SetSize(Strip.Width(), Strip.Height());
    }

    // Mask bit 1 where R shows Color; those pixels are then blackened. Unless Fresh, R was last
    // built for OldColor and its transparent pixels are put back first.
    void BuildMask(const TRect& R, TColor OldColor, TColor Color, bool Fresh) {
        TCanvas& strip = Strip.Canvas();
        TCanvas& mask = Mask.Canvas();
        // The mask turns into OldColor at 1 bits and the strip's text colour at 0 bits.
        // Transparent pixels are black, so OR brings OldColor back; the others stay as they are
        // because building for a colour other than black left the text colour black.
        if (OldColor != 0 && !Fresh) {
            TColor saved = strip.SetBackgroundColor(OldColor);
            strip.SetCopyMode(SRCPAINT);
            strip.CopyRect(R, mask, R);
            strip.SetBackgroundColor(saved);
        }
        // This must follow the putting back. Otherwise pixels blackened for the old colour would
        // be taken for real black, and changing from red to black would mark them as transparent.
        strip.SetBackgroundColor(Color);
        mask.SetCopyMode(SRCCOPY);
        mask.CopyRect(R, strip, R);
        // Pixels transparent for black are black already, so the strip needs no change.
        if (Color == 0) return;
        // With the mask inverted, opaque pixels are 1 and become white, transparent ones 0 and
        // black. AND with that keeps the former and blackens the latter; the second inversion
        // gives the mask its meaning back.
        BitBlt(mask, R.Left, R.Top, R.Width(), R.Height(), nullptr, 0, 0, DSTINVERT);
        strip.SetBackgroundColor(clWhite);
        strip.SetTextColor(clBlack);
        strip.SetCopyMode(SRCAND);
        strip.CopyRect(R, mask, R);
        BitBlt(mask, R.Left, R.Top, R.Width(), R.Height(), nullptr, 0, 0, DSTINVERT);
    }

    // Draws frame R with its corner at (X, Y). The canvas must have a white background and black
    // text colour for a transparent plot, since the mask is expanded with them. Its copy mode is
    // left changed.
    void PlotEx(TCanvas& Canvas, const TRect& R, int X, int Y, bool MirrorX, bool MirrorY,
                bool Transparent, double Scale) {
        int width = static_cast<int>(std::nearbyint(R.Width() * Scale)); // halves to even
        int height = static_cast<int>(std::nearbyint(R.Height() * Scale));
        TRect dest = Rect(X, Y, X + width, Y + height);
        // The size is settled before the edges are swapped, so a mirrored frame covers the same
        // pixels.
        if (MirrorX) std::swap(dest.Left, dest.Right);
        if (MirrorY) std::swap(dest.Top, dest.Bottom);
        // AND with the mask keeps the screen under transparent pixels and blackens the rest. The
        // strip is then ORed in: black leaves the screen as it is, and other pixels land on black
        // and keep their exact colour.
        if (Transparent) {
            Canvas.SetCopyMode(SRCAND);
            Canvas.CopyRect(dest, Mask.Canvas(), R);
        }
        // Both canvases use the strip's palette during the copy. SelectPalette returns the one it
        // replaces, which is selected again afterwards.
        HPALETTE canvasPalette = Canvas.SelectPalette(Strip.PaletteHandle(), true);
        HPALETTE stripPalette = Strip.Canvas().SelectPalette(Strip.PaletteHandle(), true);
        Canvas.SetCopyMode(Transparent ? SRCPAINT : SRCCOPY);
        Canvas.CopyRect(dest, Strip.Canvas(), R);
        Canvas.SelectPalette(canvasPalette, true);
        Strip.Canvas().SelectPalette(stripPalette, true);
    }
};

TEST(FrameSteps, BlackMaskLeavesThePictureAlone) {
    TStrips s({"R..G", "WB.."});
    s.BuildMask(Rect(0, 0, 4, 2), clBlack, clBlack, true);
    EXPECT_EQ(Text(s.Mask), (TTextPicture{"0110", "0011"}));
    EXPECT_EQ(Text(s.Strip), (TTextPicture{"R..G", "WB.."}));
}

TEST(FrameSteps, ColourMaskBlackensTransparentPixelsInsideTheFrameOnly) {
    TStrips s({"RG.RRR", "WRBRRR"});
    // Columns 4 and 5 are red too but lie outside the frame, so they keep their colour and their
    // initial mask bits.
    s.BuildMask(Rect(0, 0, 4, 2), clBlack, clRed, true);
    EXPECT_EQ(Text(s.Mask), (TTextPicture{"100111", "010111"})); // new mask pixels are white
    EXPECT_EQ(Text(s.Strip), (TTextPicture{".G..RR", "W.B.RR"}));
}

TEST(FrameSteps, ChangingTheColourAndBackRestoresTheStripBitForBit) {
    const TTextPicture original = {"RG.RB", "WRBRn"};
    const TRect r = Rect(0, 0, 5, 2);
    TStrips s(original);
    s.BuildMask(r, clBlack, clRed, true);
    const TTextPicture builtForRed = Text(s.Strip);
    // Red returns before blue is blackened. The black pixel in the first row had mask bit 0, so it
    // was not turned red.
    s.BuildMask(r, clRed, clBlue, false);
    EXPECT_EQ(Text(s.Strip), (TTextPicture{"RG.R.", "WR.Rn"}));
    EXPECT_EQ(Text(s.Mask), (TTextPicture{"00001", "00100"}));
    s.BuildMask(r, clBlue, clBlack, false); // as written to a stream: the stored picture
    EXPECT_EQ(Text(s.Strip), original);
    // With black as the old colour nothing is put back; the strip already holds its stored
    // colours.
    s.BuildMask(r, clBlack, clRed, false);
    EXPECT_EQ(Text(s.Strip), builtForRed);
    EXPECT_EQ(Text(s.Mask), (TTextPicture{"10010", "01010"}));
}

// The columns beside the frame are white, so a plot that read outside it would show white on the
// grey screen.
class PlotTest : public ::testing::Test {
protected:
    // Frame 1 of the strip, 3 x 2 at column 2, black transparent: "G.B" over ".YR".
    TStrips frames{{"WWG.BWW", "WW.YRWW"}};
    const TRect frame = Rect(2, 0, 5, 2);
    TBitmap screen;

    void SetUp() override {
        frames.BuildMask(frame, clBlack, clBlack, true);
        Paint(screen, {"ggggg", "ggggg", "ggggg"});
    }
};

TEST_F(PlotTest, TransparentPlotKeepsTheBackgroundUnderTransparentPixels) {
    frames.PlotEx(screen.Canvas(), frame, 1, 1, false, false, true, 1.0);
    EXPECT_EQ(Text(screen), (TTextPicture{"ggggg", "gGgBg", "ggYRg"}));
    // The last copy mode stays on the canvas, so a caller that copies afterwards must set its own.
    EXPECT_EQ(screen.Canvas().CopyMode(), SRCPAINT);
}

TEST_F(PlotTest, OpaquePlotShowsTransparentPixelsBlack) {
    frames.PlotEx(screen.Canvas(), frame, 1, 1, false, false, false, 1.0);
    EXPECT_EQ(Text(screen), (TTextPicture{"ggggg", "gG.Bg", "g.YRg"}));
}

TEST_F(PlotTest, MirroringStaysInTheSameRectangle) {
    struct Case {
        bool mirrorX, mirrorY;
        TTextPicture expected;
    } cases[] = {
        {true, false, {"ggggg", "gBgGg", "gRYgg"}},
        {false, true, {"ggggg", "ggYRg", "gGgBg"}},
        {true, true, {"ggggg", "gRYgg", "gBgGg"}},
    };
    for (const Case& c : cases) {
        Paint(screen, {"ggggg", "ggggg", "ggggg"});
        frames.PlotEx(screen.Canvas(), frame, 1, 1, c.mirrorX, c.mirrorY, true, 1.0);
        EXPECT_EQ(Text(screen), c.expected) << c.mirrorX << c.mirrorY;
    }
}

// Both 2.5 and 1.5 become 2, so the pair tells this rule from rounding halves always up or always
// down. The single row is taken at 0.5 * 2 = 1, the second source row.
TEST(FrameSteps, HalfScaleRoundsSizesHalfToEven) {
    TStrips s({"RGBYC", "nCMWR"});
    struct Case {
        TRect frame;
        TTextPicture expected; // 5 x 3 grey screen, plotted at (1, 1)
    } cases[] = {
        {Rect(0, 0, 5, 2), {"ggggg", "gCWgg", "ggggg"}}, // 2.5 x 1: columns 1 and 3, row 1
        {Rect(0, 0, 3, 2), {"ggggg", "gnMgg", "ggggg"}}, // 1.5 x 1: columns 0 and 2
    };
    for (const Case& c : cases) {
        TBitmap screen;
        Paint(screen, {"ggggg", "ggggg", "ggggg"});
        s.PlotEx(screen.Canvas(), c.frame, 1, 1, false, false, false, 0.5);
        EXPECT_EQ(Text(screen), c.expected);
    }
}

TEST(FrameSteps, ScaleZeroOrAnEmptyFrameDrawsNothing) {
    TStrips s({"RGB", "YCM"});
    TBitmap screen;
    Paint(screen, {"ggg", "ggg"});
    int changes = 0;
    screen.Canvas().OnChange = [&](const TRect&) { ++changes; };
    s.PlotEx(screen.Canvas(), Rect(0, 0, 3, 2), 0, 0, false, false, true, 0.0);
    s.PlotEx(screen.Canvas(), Rect(1, 0, 1, 2), 0, 0, false, false, true, 1.0);
    // The width rounds to 1 but the height to 0, and one empty side is enough to draw nothing,
    // mirrored or not.
    s.PlotEx(screen.Canvas(), Rect(0, 0, 3, 2), 0, 0, true, true, false, 0.2); // 0.6 x 0.4
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Text(screen), (TTextPicture{"ggg", "ggg"}));
}

TEST(FrameSteps, RemovingAFrameMovesTheStripsRightPartLeft) {
    // Frames of width 2, 3 and 2; the middle one goes.
    TStrips s({"RRGGGBG", "GRGGWBY"});
    s.BuildMask(Rect(0, 0, 7, 2), clBlack, clLime, true);
    const int x = 2, w = 3;
    // Strip and mask must shift alike, or later frames would be plotted with another frame's mask.
    for (TBitmap* b : {&s.Strip, &s.Mask}) {
        int width = b->Width(), height = b->Height();
        // Columns 5 and 6 move to 2 and 3. Narrowing comes after the move, as it cuts off the
        // right end, where those columns were.
        BitBlt(b->Canvas(), x, 0, width - (x + w), height, &b->Canvas(), x + w, 0, SRCCOPY);
        b->SetWidth(width - w);
    }
    EXPECT_EQ(Text(s.Strip), (TTextPicture{"RRB.", ".RBY"}));
    EXPECT_EQ(Text(s.Mask), (TTextPicture{"0001", "1000"}));
}

} // namespace
} // namespace tav
