/*
 * Checks frames of a frame list: their records, copying, the temporary bitmap they share, and the
 * masks made from the transparent colour. A frame is bound to its list when constructed, and its
 * rectangle picks out its part of the list's one strip and one mask. AddFrameFromRecord gives the
 * size and copy tests a frame with a name and rectangle but no picture, while RandomList gives the
 * mask tests real pixels. FrameCount and TempBitmap belong to no single list, so the test of them
 * must start with no frame alive.
 */
#include "tavistel/toolkit/Sprframe.h"
#include "tests/toolkit/FrameFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Takes its reference before the move: the list receives the pointer, not a new object, so the
// reference stays good for as long as the list keeps the frame.
TFrame& AddFrameFromRecord(TFrameList& List, const TFrameSpec& Spec) {
    auto frame = std::make_unique<TFrame>(&List);
    Bytes record = FrameRecord(Spec);
    TReadOnlyMemoryStream stream(record.data(), record.size());
    frame->ReadData(stream);
    TFrame& added = *frame;
    List.Add(std::move(frame));
    return added;
}

TEST(Frame, NewFrameIsEmptyAndBound) {
    TFrameList list(clBlack);
    // Construction binds the frame without adding it to the list. The list is declared first so
    // that it outlives the frame.
    TFrame frame(&list);
    EXPECT_EQ(frame.Name(), "");
    EXPECT_EQ(frame.FrameList(), &list);
    // Equal edges of -1 still give a width and height of -1 - (-1) = 0.
    EXPECT_EQ(frame.StripRect(), Rect(-1, -1, -1, -1));
    EXPECT_EQ(frame.FrameWidth(), 0);
    EXPECT_EQ(frame.FrameHeight(), 0);
    EXPECT_TRUE(frame.Empty());
    EXPECT_EQ(&frame.StripBitmap(), &list.Strip());
    EXPECT_EQ(&frame.StripCanvas(), &list.Strip().Canvas());
}

TEST(Frame, TempBitmapLivesWithTheFrames) {
    ASSERT_EQ(FrameCount(), 0);
    ASSERT_EQ(TempBitmap(), nullptr);
    {
        TFrameList list(clBlack);
        TFrame& small = AddFrameFromRecord(list, {"S", 0, 0, 240, 30});
        EXPECT_EQ(FrameCount(), 1);
        ASSERT_NE(TempBitmap(), nullptr);
        // Twice the frame size less one: 2 * 240 - 1 = 479 and 2 * 30 - 1 = 59.
        EXPECT_EQ(TempBitmap()->Width(), 479);
        EXPECT_EQ(TempBitmap()->Height(), 59);
        // Width and height grow independently and never shrink.
        AddFrameFromRecord(list, {"W", 0, 0, 300, 10});
        // Width 10 needs only 19, so 599 from the frame before stays; height 40 raises 59 to 79.
        AddFrameFromRecord(list, {"H", 0, 0, 10, 40});
        EXPECT_EQ(TempBitmap()->Width(), 599);
        EXPECT_EQ(TempBitmap()->Height(), 79);
        // The smallest need, 479 x 59, is asked for again and must not cut the bitmap back.
        small.ResizeTempBitmap();
        EXPECT_EQ(TempBitmap()->Width(), 599);
        EXPECT_EQ(FrameCount(), 3);

        // A frame without a list is not made, and leaves the count and the bitmap alone.
        TBitmap* temp = TempBitmap();
        try {
            TFrame orphan(nullptr);
            FAIL();
        } catch (const EFrame& e) {
            EXPECT_EQ(e.Message(), "Creation of frame failed. Framelist cannot be nil");
        }
        // A constructor that throws has no destructor run for it, so a count raised before the
        // list check would stay too high.
        EXPECT_EQ(FrameCount(), 3);
        EXPECT_EQ(TempBitmap(), temp);
    }
    // The list has gone out of scope with its frames, and the last frame takes the bitmap with it.
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(TempBitmap(), nullptr);
    EXPECT_THROW(TFrame(nullptr), EFrame);
    EXPECT_EQ(TempBitmap(), nullptr);

    TFrameList list(clBlack);
    TFrame next(&list);
    ASSERT_NE(TempBitmap(), nullptr);
    // The bitmap is made anew at 0 x 0; the earlier 599 x 79 is not remembered.
    EXPECT_EQ(TempBitmap()->Width(), 0);
    EXPECT_EQ(TempBitmap()->Height(), 0);
}

TEST(Frame, RecordRoundTrip) {
    TFrameList list(clBlack);
    TFrame frame(&list);
    Bytes record = FrameRecord({"TEKST03", 604, -2, 665, 57});
    // The name starts at byte 2 and has 7 characters, so byte 9 is the first one after it.
    record[2 + 7] = 'X'; // bytes after the name are ignored on reading
    TReadOnlyMemoryStream in(record.data(), record.size());
    frame.ReadData(in);
    EXPECT_TRUE(list.HasFrames());
    EXPECT_EQ(frame.Name(), "TEKST03");
    // The record holds left, top, width and height: 604 + 665 = 1269 and -2 + 57 = 55.
    EXPECT_EQ(frame.StripRect(), Rect(604, -2, 1269, 55));

    TMemoryStream out;
    frame.WriteData(out);
    // The X does not come back, since the bytes after the name are written afresh and not kept
    // from the record read.
    EXPECT_EQ(out.Bytes(), FrameRecord({"TEKST03", 604, -2, 665, 57}));
}

TEST(Frame, RecordErrors) {
    TFrameList list(clBlack);
    TFrame frame(&list);
    Bytes record = FrameRecord({"A", 1, 2, 3, 4});
    record[0] = 1;
    TReadOnlyMemoryStream bad(record.data(), record.size());
    try {
        frame.ReadData(bad);
        FAIL();
    } catch (const EFrame& e) {
        EXPECT_EQ(e.Message(), "Frame.ReadData: TestByte not equal to zero");
    }
    EXPECT_EQ(bad.Position(), 1); // nothing read after the test byte
    EXPECT_FALSE(list.HasFrames());

    record[0] = 0;
    TReadOnlyMemoryStream shortStream(record.data(), 60);
    EXPECT_THROW(frame.ReadData(shortStream), EReadError);
    // A record cut off at 60 bytes must not leave its name behind in the frame.
    EXPECT_EQ(frame.Name(), "");

    TReadOnlyMemoryStream full(record.data(), record.size());
    frame.ReadData(full);
    TReadOnlyMemoryStream readOnly(record.data(), record.size());
    try {
        frame.WriteData(readOnly);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(Frame, AssignCopiesNameAndRectangleOnly) {
    TFrameList one(clBlack), other(clBlack);
    TFrame& source = AddFrameFromRecord(one, {std::string(80, 'n'), 5, 6, 7, 8});
    TFrame copy(&other);
    copy.Assign(&source);
    EXPECT_EQ(copy.Name(), std::string(80, 'n'));
    EXPECT_EQ(copy.StripRect(), source.StripRect());
    EXPECT_EQ(copy.FrameList(), &other);

    // Another bitmap sets the frame object's own picture; a foreign class fails.
    TBitmap picture;
    picture.SetSize(2, 3);
    copy.Assign(&picture);
    EXPECT_EQ(copy.Width(), 2);
    // The frame's own bitmap size and its rectangle in the strip are separate: the width is now 2,
    // yet the rectangle keeps its width of 7.
    EXPECT_EQ(copy.StripRect(), source.StripRect());
    try {
        copy.Assign(&one);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TFrameList to a TFrame");
    }
}

// Random pictures over a few colours, so that every colour shows up often, in frames of
// several sizes side by side.
std::unique_ptr<TFrameList> RandomList(std::mt19937& Random, TColor Transparent) {
    const std::vector<TColor> colours = {clBlack, clWhite, clRed, 0x00102030, clBlue};
    auto list = std::make_unique<TFrameList>(Transparent);
    // Widths run from 1 to 70 and heights from 1 to 36. Both draws are arguments of one call,
    // whose order the language leaves open, so a seed need not give the same pictures under every
    // compiler.
    std::uniform_int_distribution<int> size(1, 70);
    for (int i = 0; i < 5; ++i)
        list->AddPicture("F" + std::to_string(i),
                         *RandomPicture(Random, size(Random), size(Random) / 2 + 1, colours));
    return list;
}

TEST(Frame, MaskMarksTheTransparentColourAndBlackensIt) {
    std::mt19937 random(3);
    for (TColor colour : {clBlack, clRed, clWhite, TColor{0x00102030}}) {
        // Starting with black as the key loses no colour, because blackening black pixels changes
        // nothing. The copy must be taken before the next key is set, which overwrites the pixels
        // that match it.
        auto list = RandomList(random, clBlack);
        auto stored = CopyOf(list->Strip());
        list->SetTransparentColor(colour);
        const TBitmapImage& strip = list->Strip().Image();
        const TBitmapImage& mask = list->Mask().Image();
        for (int i = 0; i < list->Count(); ++i) {
            TRect r = list->Frames(i)->StripRect();
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    std::uint32_t before = stored->Image().PixelAt(x, y);
                    bool transparent = before == ColorToPixel(colour);
                    ASSERT_EQ(mask.Bit(x, y), transparent);
                    ASSERT_EQ(strip.PixelAt(x, y), transparent ? 0 : before);
                }
        }
    }
}

TEST(Frame, DirectMaskBuildEqualsTheRecipe) {
    // A clip region on the strip's canvas sends the build through the raster recipe; one that
    // covers the whole strip changes no pixel of it.
    std::mt19937 random(11);
    const TColor colours[] = {clBlack, clWhite, clRed, 0x00102030};
    for (int round = 0; round < 4; ++round) {
        auto direct = RandomList(random, colours[round]);
        TFrameList recipe(clBlack);
        recipe.Assign(direct.get());
        // Five frames of at most 70 x 36 make a strip no larger than 350 x 36, well inside this
        // region.
        recipe.StripCanvas().SelectClipRect(Rect(0, 0, 10000, 10000));
        // Both lists go through the same keys in step, each change working on the strip the last
        // one left, so a difference shows at the key that caused it.
        for (TColor next : colours) {
            direct->SetTransparentColor(next);
            recipe.SetTransparentColor(next);
            ASSERT_TRUE(SamePixels(direct->Strip(), recipe.Strip()));
            ASSERT_TRUE(SamePixels(direct->Mask(), recipe.Mask()));
            // The canvas colours left behind are part of the result too, as later drawing on the
            // strip's canvas would use them.
            EXPECT_EQ(direct->StripCanvas().BackgroundColor(),
                      recipe.StripCanvas().BackgroundColor());
            EXPECT_EQ(direct->StripCanvas().TextColor(), recipe.StripCanvas().TextColor());
        }
        // A fresh build of the stored pictures, as after reading.
        direct->SetTransparentColor(clBlack);
        recipe.SetTransparentColor(clBlack);
        for (int i = 0; i < direct->Count(); ++i) {
            direct->Frames(i)->BuildMask(clRed, true);
            recipe.Frames(i)->BuildMask(clRed, true);
        }
        ASSERT_TRUE(SamePixels(direct->Strip(), recipe.Strip()));
        ASSERT_TRUE(SamePixels(direct->Mask(), recipe.Mask()));
    }
}

TEST(Frame, BuildMaskReplacesTheMaskObject) {
    std::mt19937 random(5);
    auto list = RandomList(random, clBlack);
    // Kept only to compare addresses and never followed after the build; the pixels are copied
    // beforehand for the same reason.
    TIOBitmap* before = &list->Mask();
    auto pixels = CopyOf(*before);
    list->Frames(0)->BuildMask(clBlack, false);
    // The addresses are sure to differ only if the new mask is made while the old one still
    // exists.
    EXPECT_NE(&list->Mask(), before);
    EXPECT_EQ(&list->Frames(0)->MaskBitmap(), &list->Mask());
    // Only frame 0 is rebuilt, with the key unchanged, so the areas of the other four frames must
    // be carried over into the new mask.
    EXPECT_TRUE(SamePixels(list->Mask(), *pixels));
}

} // namespace
} // namespace tav::test
