/*
 * Checks how TBitmap stores, shares, converts and resizes its pixels, and how its TCanvas draws on
 * them. Most tests write a small picture with Paint, one letter per pixel, and compare it as text
 * again through Text. Where sharing or reallocation matters they compare the addresses from
 * PixelRow instead, because equal text cannot tell one store from two.
 */
#include "TextPictures.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/RowStride.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(Bitmap, ResizingKeepsTheTopLeftPixels) {
    TBitmap colour, mono;
    Paint(colour, {"RG", "BY"});
    colour.SetSize(3, 3);
    EXPECT_EQ(Text(colour), (TTextPicture{"RG.", "BY.", "..."})); // new pixels black
    colour.SetWidth(1);
    EXPECT_EQ(Text(colour), (TTextPicture{"R", "B", "."}));

    mono.SetMonochrome(true);
    Paint(mono, {"0000000000000000000000000000000000000000000000000000000000000000101"}); // 67
    // Cutting to 66 columns leaves "10" after the 64 zeros; widening to 68 adds two white pixels,
    // which gives "1011".
    mono.SetSize(66, 2);
    mono.SetWidth(68);
    EXPECT_EQ(Text(mono)[0], std::string(64, '0') + "1011"); // new pixels white
    EXPECT_EQ(Text(mono)[1], std::string(68, '1'));
    // A negative width counts as empty, yet the height is still taken over.
    mono.SetSize(-4, 5);
    EXPECT_TRUE(mono.Empty());
    EXPECT_EQ(mono.Height(), 5);
}

TEST(Bitmap, AStoreForDrawingOntoHasRowsOfAnOddNumberOfCacheLines) {
    // A 64-byte cache line holds 16 pixels of 4 bytes. The width is rounded up to whole lines, and
    // one more is added if their number is even: 17 needs two lines and gets three, 48 pixels; 800
    // fills 50 and gets 51, 816 pixels.
    const std::pair<int, int> strides[] = {{0, 0},     {1, 16},      {16, 16},    {17, 48},
                                           {800, 816}, {1024, 1040}, {1920, 1936}};
    for (const auto& [width, stride] : strides) EXPECT_EQ(DrawingStride(width), stride) << width;

    TBitmap store;
    Paint(store, {"RG", "BY"});
    store.SetSizeForDrawing(3, 3);
    EXPECT_EQ(store.PixelStride(), 16);
    EXPECT_EQ(Text(store), (TTextPicture{"RG.", "BY.", "..."}));
    const std::uint32_t* pixels = store.PixelRow(0);
    store.SetSizeForDrawing(3, 3);
    store.SetSize(3, 3);
    EXPECT_EQ(store.PixelRow(0), pixels); // the same size keeps the same rows

    // What reads the whole picture reads it row by row: a copy, a file written and read back.
    TBitmap copy, read;
    copy.Assign(&store);
    copy.Canvas().SetPixel(2, 2, clWhite);
    EXPECT_EQ(Text(copy), (TTextPicture{"RG.", "BY.", "..W"}));
    TMemoryStream file;
    copy.SaveToStream(file);
    file.SetPosition(0);
    read.LoadFromStream(file);
    EXPECT_EQ(Text(read), Text(copy));
    // The wide rows belong to the drawing store and do not pass through the file: the picture read
    // back has rows of exactly its width.
    EXPECT_EQ(read.PixelStride(), 3);
}

TEST(Bitmap, AssignSharesPixelsUntilOneSideChangesThem) {
    TBitmap a, b;
    Paint(a, {"RGB"});
    b.Assign(&a);
    EXPECT_EQ(a.PixelRow(0), b.PixelRow(0));
    b.Canvas().SetPixel(0, 0, clYellow);
    EXPECT_NE(a.PixelRow(0), b.PixelRow(0));
    EXPECT_EQ(Text(a), TTextPicture{"RGB"});
    EXPECT_EQ(Text(b), TTextPicture{"YGB"});

    a.Assign(&b);
    // Asking for a writable row has to separate the two bitmaps before the pointer is handed out,
    // or this write would show in b.
    a.MutablePixelRow(0)[2] = ColorToPixel(clWhite);
    EXPECT_EQ(Text(a), TTextPicture{"YGW"});
    EXPECT_EQ(Text(b), TTextPicture{"YGB"});

    // The unchanged side keeps its pixels when the other is resized or drawn over by a copy
    // from the shared picture itself.
    b.Assign(&a);
    // Source and target share one store when the copy begins. Columns 1 and 2 of "YGW" land in
    // columns 0 and 1, giving "GWW" in b while a stays whole.
    b.Canvas().CopyRect(Rect(0, 0, 2, 1), a.Canvas(), Rect(1, 0, 3, 1));
    EXPECT_EQ(Text(a), TTextPicture{"YGW"});
    EXPECT_EQ(Text(b), TTextPicture{"GWW"});
}

TEST(Bitmap, AssignFromNothingEmptiesAndFromOtherClassesFails) {
    class TOther : public TPersistent {
    public:
        std::string_view ClassName() const override { return "TOther"; }
    } other;
    TBitmap b;
    Paint(b, {"RG"});
    // A refused source must leave the target's pixels alone, while a null source is a valid way to
    // empty it.
    try {
        b.Assign(&other);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TBitmap");
    }
    EXPECT_EQ(Text(b), TTextPicture{"RG"});
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.ClassName(), "TBitmap");
}

TEST(Bitmap, MonochromeSwitchConvertsWhiteAndEverythingElse) {
    TBitmap b;
    Paint(b, {"WRg.W"});
    // White becomes 1 and every other colour 0, so the way back yields just white and black.
    b.SetMonochrome(true);
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(Text(b), TTextPicture{"10001"});
    b.SetMonochrome(false);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(Text(b), TTextPicture{"W...W"});
}

TEST(Bitmap, PixelFormatsBringAFittingPalette) {
    TBitmap b;
    Paint(b, {"RG"});
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_TRUE(b.Palette().empty());
    EXPECT_EQ(b.PaletteHandle(), 0u);
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.Palette().size(), 256u);
    EXPECT_NE(b.PaletteHandle(), 0u);
    b.SetPixelFormat(pf4bit); // 256 entries do not fit
    EXPECT_EQ(b.Palette().size(), 16u);
    b.SetPalette({0x112233, 0x445566});
    b.SetPixelFormat(pf8bit); // a small palette still fits
    EXPECT_EQ(b.Palette(), (std::vector<std::uint32_t>{0x112233, 0x445566}));
    b.SetPixelFormat(pf24bit);
    EXPECT_TRUE(b.Palette().empty());
    EXPECT_EQ(Text(b), TTextPicture{"RG"}); // the format decides the file, not the pixels
    // Unlike the other formats this one converts the pixels at once: neither red nor green is
    // white, so both become 0.
    b.SetPixelFormat(pf1bit);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(Text(b), TTextPicture{"00"});
}

TEST(Bitmap, ChangesAreReported) {
    TBitmap b, other;
    int changes = 0;
    b.OnChange = [&](TGraphic& g) {
        EXPECT_EQ(&g, &b);
        ++changes;
    };
    b.SetSize(4, 4);
    b.SetSize(4, 4); // no change
    b.Canvas().FillRect(Rect(0, 0, 2, 2));
    other.SetSize(1, 1);
    b.Assign(&other);
    b.SetMonochrome(true);
    // The four are the first SetSize, the fill, the assignment and the switch to monochrome.
    EXPECT_EQ(changes, 4);
}

TEST(Canvas, StartsWithThePlatformDefaults) {
    TBitmap b;
    TCanvas& c = b.Canvas();
    EXPECT_EQ(&b.Canvas(), &c);
    EXPECT_EQ(&c.Target(), &b);
    EXPECT_EQ(c.CopyMode(), SRCCOPY);
    EXPECT_EQ(c.Brush.Color, clWhite);
    EXPECT_EQ(c.BackgroundColor(), clWhite);
    EXPECT_EQ(c.TextColor(), clBlack);
    // The setters and SelectPalette return the value they replace, so these lines check the old
    // value.
    EXPECT_EQ(c.SetBackgroundColor(clRed), clWhite);
    EXPECT_EQ(c.SetTextColor(clBlue), clBlack);
    EXPECT_EQ(c.SelectPalette(7, true), 0u);
    EXPECT_EQ(c.SelectPalette(0, true), 7u);
}

TEST(Canvas, DrawAndStretchDrawUseTheCopyMode) {
    TBitmap picture, screen;
    Paint(picture, {"RG"});
    Paint(screen, {"BBBB", "BBBB"});
    screen.Canvas().Draw(1, 0, picture);
    screen.Canvas().SetCopyMode(SRCPAINT);
    screen.Canvas().StretchDraw(Rect(0, 1, 4, 2), picture);
    // The stretched "RRGG" is combined with blue by a bitwise or: red gives magenta, green gives
    // cyan.
    EXPECT_EQ(Text(screen), (TTextPicture{"BRGB", "MMCC"}));
}

} // namespace
} // namespace tav
