// Sprite sheets added to a frame list at run time: cells laid into the strip in order, masks
// from the colour key or from the picture's alpha, and a key colour that no opaque pixel has.
#include "tests/platform/graphics/PngBuilder.h"
#include "tests/toolkit/FrameFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// A colour picture of Width x Height from 0x00RRGGBB words, row after row.
std::unique_ptr<TBitmap> Sheet(int Width, int Height, const std::vector<std::uint32_t>& Pixels) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    TBitmapImage& image = picture->MutableImage();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.Pixels[image.Offset(x, y)] = Pixels[static_cast<std::size_t>(y * Width + x)];
    picture->Changed();
    return picture;
}

// The frame's mask, '#' opaque and '.' transparent, one string a row.
std::vector<std::string> MaskOf(const TFrame& Frame) {
    std::vector<std::string> rows;
    const TRect r = Frame.StripRect();
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::string row;
        for (int x = r.Left; x < r.Right; ++x)
            row += Frame.MaskBitmap().Image().Bit(x, y) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::uint32_t> PixelsOf(const TFrame& Frame) {
    std::vector<std::uint32_t> pixels;
    const TRect r = Frame.StripRect();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            pixels.push_back(Frame.StripBitmap().Image().PixelAt(x, y));
    return pixels;
}

// What the list writes reads back, for its transparent colour, into the same frames.
void ExpectReadsBackTheSame(TFrameList& List) {
    const Bytes data = WriteFrameList(List);
    std::unique_ptr<TFrameList> back = ReadFrameList(data, List.TransparentColor());
    ASSERT_EQ(back->Count(), List.Count());
    for (int i = 0; i < List.Count(); ++i) {
        EXPECT_EQ(back->Frames(i)->Name(), List.Frames(i)->Name());
        EXPECT_EQ(MaskOf(*back->Frames(i)), MaskOf(*List.Frames(i))) << i;
        EXPECT_EQ(PixelsOf(*back->Frames(i)), PixelsOf(*List.Frames(i))) << i;
    }
}

TEST(FrameSheet, CellsBecomeFramesLeftToRightThenTopToBottomInOneRowOfTheStrip) {
    // 2 x 2 cells of 2 x 1 pixels; the fifth column holds no whole cell.
    const std::vector<std::uint32_t> pixels = {
        0x000001, 0x000002, 0x000003, 0x000000, 0x0000FF, //
        0x000005, 0x000006, 0x000007, 0x000008, 0x0000FF, //
    };
    TFrameList list(clBlack);
    list.AddPicture("first", *FilledBitmap(1, 3, clRed));
    EXPECT_EQ(list.AddSheet("walk", *Sheet(5, 2, pixels), 2, 1), 4);
    ASSERT_EQ(list.Count(), 5);
    const std::vector<std::vector<std::uint32_t>> cells = {{1, 2}, {3, 0}, {5, 6}, {7, 8}};
    for (int i = 0; i < 4; ++i) {
        const TFrame& frame = *list.Frames(i + 1);
        EXPECT_EQ(frame.Name(), "walk" + std::to_string(i));
        EXPECT_EQ(frame.StripRect(), Rect(1 + 2 * i, 0, 3 + 2 * i, 1));
        EXPECT_EQ(PixelsOf(frame), cells[static_cast<std::size_t>(i)]);
    }
    // A picture without alpha is keyed by the list's colour; rows below a frame are white.
    EXPECT_EQ(MaskOf(*list.Frames(2)), (std::vector<std::string>{"#."}));
    EXPECT_EQ(list.Strip().Width(), 9);
    EXPECT_EQ(list.Strip().Height(), 3);
    EXPECT_EQ(list.Strip().Image().PixelAt(8, 2), 0xFFFFFFu);
    ExpectReadsBackTheSame(list);
}

TEST(FrameSheet, MasksComeFromAlphaAndTheKeyIsAColourNoOpaquePixelHas) {
    constexpr std::uint32_t opaque = 0xFF000000, clear = 0x00000000;
    struct Case {
        const char* What;
        std::vector<std::uint32_t> Pixels; // 0xAARRGGBB, 4 x 1 in two cells
        TColor Key;
        std::vector<std::string> Masks;
    } cases[] = {
        {"no opaque black: the key stays black",
         {opaque | 0xFF0000, clear | 0x123456, 0x80000000 | 0x00FF00, 0x7F000000 | 0x0000FF},
         clBlack,
         {"#.", "#."}},
        {"black art stays black and opaque",
         {opaque | 0x000000, clear | 0xFFFFFF, opaque | 0xFFFFFF, clear | 0x000000},
         clFuchsia,
         {"#.", "#."}},
        {"black and fuchsia both opaque",
         {opaque | 0x000000, opaque | 0xFF00FF, clear | 0x000001, opaque | 0x000002},
         PixelToColor(0x000001),
         {"##", ".#"}},
    };
    for (const Case& c : cases) {
        TFrameList list(clBlack);
        EXPECT_EQ(list.AddSheet("f", *LoadedPicture(RgbaPng(4, 1, c.Pixels)), 2, 1), 2);
        EXPECT_EQ(list.TransparentColor(), c.Key) << c.What;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(MaskOf(*list.Frames(i)), (std::vector<std::string>{c.Masks[i]})) << c.What;
        ExpectReadsBackTheSame(list);
    }
}

TEST(FrameSheet, ANewKeyKeepsTheMasksOfTheFramesThereAlready) {
    TFrameList list(clRed);
    // Red is transparent here; black is art.
    list.AddPicture("old", *Sheet(3, 1, {0xFF0000, 0x000000, 0x00FF00}));
    EXPECT_EQ(MaskOf(*list.Frames(0)), (std::vector<std::string>{".##"}));
    list.AddSheet("new", *LoadedPicture(RgbaPng(2, 1, {0xFFFF0000, 0x00000000})), 1, 1);
    EXPECT_EQ(list.TransparentColor(), clFuchsia);
    EXPECT_EQ(MaskOf(*list.Frames(0)), (std::vector<std::string>{".##"}));
    EXPECT_EQ(MaskOf(*list.Frames(1)), (std::vector<std::string>{"#"}));
    EXPECT_EQ(MaskOf(*list.Frames(2)), (std::vector<std::string>{"."}));
    ExpectReadsBackTheSame(list);
    // Written with the new key in every transparent pixel.
    std::unique_ptr<TFrameList> asStored = ReadFrameList(WriteFrameList(list), clBlack);
    EXPECT_EQ(asStored->Strip().Image().PixelAt(0, 0), 0xFF00FFu);
}

TEST(FrameSheet, ASheetThatCannotGoInAddsNothing) {
    struct Case {
        const char* What;
        std::string Name;
        int Width, Height, CellWidth, CellHeight;
        std::string Message; // empty: nothing to add, no error
    } cases[] = {
        {"no cell width", "a", 4, 4, 0, 2,
         "FrameList.AddSheet: cells of 0 x 2 pixels hold no picture"},
        {"a name past 80 characters", std::string(79, 'n'), 11, 1, 1, 1,
         "FrameList.AddSheet: the frame name " + std::string(79, 'n') +
             "10 is longer than 80 characters"},
        {"wider than the strip", "a", 32767, 1, 1, 1,
         "FrameList: the strip cannot hold more than 32767 columns, rows or frames"},
        {"a cell larger than the sheet", "a", 4, 4, 5, 1, ""},
    };
    for (const Case& c : cases) {
        TFrameList list(clBlack);
        list.AddPicture("first", *FilledBitmap(2, 1, clRed));
        const std::unique_ptr<TBitmap> sheet = FilledBitmap(c.Width, c.Height, clBlue);
        try {
            EXPECT_EQ(list.AddSheet(c.Name, *sheet, c.CellWidth, c.CellHeight), 0) << c.What;
            EXPECT_EQ(c.Message, "") << c.What;
        } catch (const EFrame& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.What;
        }
        EXPECT_EQ(list.Count(), 1) << c.What;
        EXPECT_EQ(list.Strip().Width(), 2) << c.What;
    }
}

} // namespace
} // namespace tav::test
