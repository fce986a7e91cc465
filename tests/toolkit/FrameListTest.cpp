/*
 * Tests a frame list that keeps its pictures in one strip bitmap, with a monochrome mask whose
 * white bits mark transparent pixels. The fixture loads a stored list afresh for each of its
 * tests, which look up, recolour, delete, copy, clear and write it and compare the result with
 * copies or bytes taken before. Other tests build small lists in memory for empty data, size
 * limits, unplaced frames and palette strips. The last group checks that reading a list leaves the
 * same strip and mask as building each frame's mask in turn, at each raster level.
 */
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/graphics/RasterLevel.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tests/platform/graphics/BmpBuilder.h"
#include "tests/toolkit/FrameFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Holds sizes, not right and bottom edges. The tests add them up: TEKST02 starts at 240 and is 364
// wide, so its rectangle ends at 604, the column where TEKST03 starts.
struct TGeometry {
    const char* Name;
    int Left, Top, Width, Height;
};

// Each Left is the sum of the widths before it, and the last frame ends at 3744 + 261 = 4005, the
// width the strip must have. The greatest height, 63 in TEKST05, is the strip's height.
constexpr TGeometry StoredFrames[] = {
    {"TEKST01", 0, 0, 240, 30},    {"TEKST02", 240, 0, 364, 30},  {"TEKST03", 604, 0, 665, 57},
    {"TEKST04", 1269, 0, 283, 30}, {"TEKST05", 1552, 0, 453, 63}, {"TEKST06", 2005, 0, 276, 24},
    {"TEKST07", 2281, 0, 141, 24}, {"TEKST08", 2422, 0, 327, 30}, {"TEKST09", 2749, 0, 428, 30},
    {"TEKST10", 3177, 0, 559, 48}, {"TEKST11", 3736, 0, 8, 8},    {"TEKST12", 3744, 0, 261, 39},
};

class StoredFrameList : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing or changed file is
    // reported once as a wrong size and not as a trail of failed pixel checks.
    void SetUp() override {
        data = ReadBinaryFile(StoredFrameListPath());
        ASSERT_EQ(data.size(), 254668u);
        list = ReadFrameList(data);
    }
    // A colour of the lettering of TEKST03, so that making it transparent changes pixels.
    TColor LetteringColour() const {
        // Row 30 lies inside TEKST03, which is 57 rows high, and columns 604 to 1268 are its own.
        // The pixel is declared in the condition, so a zero pixel, which is black, is passed over.
        for (int x = 604; x < 1269; ++x)
            if (std::uint32_t pixel = list->Strip().Image().PixelAt(x, 30))
                return PixelToColor(pixel);
        // A caller can compare the result with clBlack to learn that the row held no lettering.
        return clBlack;
    }
    // Kept unchanged after the read, so that tests can compare the bytes a list writes with the
    // bytes it came from.
    Bytes data;
    std::unique_ptr<TFrameList> list;
};

TEST_F(StoredFrameList, ReadsTwelveFramesOverOneStripAndMask) {
    // Fatal, because the loop below indexes twelve frames.
    ASSERT_EQ(list->Count(), 12);
    for (int i = 0; i < 12; ++i) {
        const TFrame& frame = *list->Frames(i);
        const TGeometry& expected = StoredFrames[i];
        EXPECT_EQ(frame.Name(), expected.Name);
        EXPECT_EQ(frame.StripRect(),
                  Rect(expected.Left, expected.Top, expected.Left + expected.Width,
                       expected.Top + expected.Height));
        // Each frame points back to the list that owns it; the copy test checks the same link
        // after Assign.
        EXPECT_EQ(frame.FrameList(), list.get());
    }
    EXPECT_EQ(list->Strip().Width(), 4005);
    EXPECT_EQ(list->Strip().Height(), 63);
    EXPECT_EQ(list->Mask().Width(), 4005);
    EXPECT_EQ(list->Mask().Height(), 63);
    EXPECT_TRUE(list->Mask().Monochrome());
    ASSERT_NE(TempBitmap(), nullptr);
    // The scratch bitmap is one less than twice the largest frame in each direction: 2 * 665 - 1 =
    // 1329 and 2 * 63 - 1 = 125.
    EXPECT_EQ(TempBitmap()->Width(), 1329);
    EXPECT_EQ(TempBitmap()->Height(), 125);
    // Starting from -1 shows that both values are really written by the call.
    int width = -1, height = -1;
    list->GetMaxSize(width, height);
    // The two maxima are taken separately: the width comes from TEKST03 and the height from
    // TEKST05, so no single frame has this size.
    EXPECT_EQ(width, 665);
    EXPECT_EQ(height, 63);
}

TEST_F(StoredFrameList, LooksUpNamesExactly) {
    EXPECT_EQ(list->IndexOfName("TEKST05"), 4);
    // Case counts, and so do a missing last character and a trailing space in the next two
    // lookups.
    EXPECT_EQ(list->IndexOfName("tekst05"), -1);
    EXPECT_EQ(list->IndexOfName("TEKST0"), -1);
    EXPECT_EQ(list->IndexOfName("TEKST05 "), -1);
    // A longer text is cut to 80 characters before it is compared.
    list->Frames(0)->SetName(std::string(90, 'A'));
    EXPECT_EQ(list->Frames(0)->Name(), std::string(80, 'A'));
    // The name looked for is cut as well: 85 letters become 80 and so equal the 80 that were kept
    // of the 90.
    EXPECT_EQ(list->IndexOfName(std::string(85, 'A')), 0);
}

TEST_F(StoredFrameList, MaskIsWhiteExactlyOverBlackPixels) {
    // Black is the transparent colour: the pictures stay as stored.
    const TBitmapImage& strip = list->Strip().Image();
    const TBitmapImage& mask = list->Mask().Image();
    // Only the frames' own rectangles are compared. TEKST01 is 30 rows high in a strip of 63, so
    // the rows under it belong to no frame and are left out.
    for (int i = 0; i < list->Count(); ++i) {
        TRect r = list->Frames(i)->StripRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ASSERT_EQ(mask.Bit(x, y), strip.PixelAt(x, y) == 0) << x << "," << y;
    }
}

TEST_F(StoredFrameList, WritesTheSameBytesBack) {
    EXPECT_EQ(WriteFrameList(*list), data);
    // Also after a round of colour changes: the strip is written with its stored colours.
    list->SetTransparentColor(clWhite);
    // Two changes in a row, so that the write has to get back past both to the stored colours. The
    // colour set last must still be in force after the write, as the final check shows.
    list->SetTransparentColor(0x123456);
    EXPECT_EQ(WriteFrameList(*list), data);
    EXPECT_EQ(list->TransparentColor(), 0x123456u);
}

TEST_F(StoredFrameList, FailedWriteLeavesTheListAsItWas) {
    const TColor colour = LetteringColour();
    // A colour other than the stored one gives the write something to undo and put back, so a
    // failure halfway could leave the strip in the wrong colours.
    list->SetTransparentColor(colour);
    auto strip = CopyOf(list->Strip());
    auto mask = CopyOf(list->Mask());
    std::uint8_t room[100];
    TReadOnlyMemoryStream refusing(room, sizeof room);
    try {
        list->WriteData(refusing);
        // FAIL records the failure and returns from the test, so it is reached only if no
        // exception came; it is not itself caught below.
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
    EXPECT_EQ(list->TransparentColor(), colour);
    EXPECT_TRUE(SamePixels(list->Strip(), *strip));
    EXPECT_TRUE(SamePixels(list->Mask(), *mask));
}

TEST_F(StoredFrameList, ColourChangesThereAndBackRestoreTheStrip) {
    auto original = CopyOf(list->Strip());
    auto originalMask = CopyOf(list->Mask());
    // Near-black 0x00010101 stands beside black to catch a comparison that is not exact. The loops
    // take all 16 ordered pairs, including a colour followed by itself.
    const TColor colours[] = {clWhite, LetteringColour(), 0x00010101, clBlack};
    ASSERT_NE(LetteringColour(), clBlack);
    for (TColor a : colours)
        for (TColor b : colours) {
            list->SetTransparentColor(a);
            // The state after the first change to a is the reference: going to b and back to a
            // must give the same strip and mask again.
            auto afterA = CopyOf(list->Strip());
            auto maskA = CopyOf(list->Mask());
            list->SetTransparentColor(b);
            list->SetTransparentColor(a);
            EXPECT_TRUE(SamePixels(list->Strip(), *afterA)) << std::hex << a << " " << b;
            EXPECT_TRUE(SamePixels(list->Mask(), *maskA)) << std::hex << a << " " << b;
            // Going back to black checks the stored pixels and also gives the next pair the same
            // starting point.
            list->SetTransparentColor(clBlack);
            EXPECT_TRUE(SamePixels(list->Strip(), *original));
            EXPECT_TRUE(SamePixels(list->Mask(), *originalMask));
        }
}

TEST_F(StoredFrameList, RemovingAFrameClosesItsGap) {
    auto before = CopyOf(list->Strip());
    list->Delete(2); // TEKST03 at column 604, 665 wide
    ASSERT_EQ(list->Count(), 11);
    // 4005 - 665 = 3340. The height stays 63 because TEKST05, the tallest frame, is still there.
    EXPECT_EQ(list->Strip().Width(), 3340);
    EXPECT_EQ(list->Mask().Width(), 3340);
    EXPECT_EQ(list->Strip().Height(), 63);
    EXPECT_EQ(list->Frames(1)->StripLeft(), 240);
    // Frames behind the removed one move down an index and left by its width: the new frame 2 is
    // the old TEKST04, now at 1269 - 665 = 604.
    for (int i = 2; i < 11; ++i)
        EXPECT_EQ(list->Frames(i)->StripLeft(), StoredFrames[i + 1].Left - 665) << i;
    // Every seventh row is enough of a sample, since the gap is closed by columns; all 3340
    // columns are compared.
    for (int y = 0; y < 63; y += 7)
        for (int x = 0; x < 3340; ++x) {
            // Columns left of the gap stay, the others come from 665 further right: column 604 now
            // shows what was in column 1269.
            int from = x < 604 ? x : x + 665;
            ASSERT_EQ(list->Strip().Image().PixelAt(x, y), before->Image().PixelAt(from, y));
        }
}

TEST_F(StoredFrameList, ClearEmptiesTheStrips) {
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Strip().Width(), 0);
    EXPECT_EQ(list->Strip().Height(), 0);
    EXPECT_EQ(list->Mask().Width(), 0);
    EXPECT_EQ(list->Mask().Height(), 0);
    // TempBitmap and FrameCount take no list, so they speak for all lists together. They drop to
    // null and zero here because no other list holds frames at this point.
    EXPECT_EQ(TempBitmap(), nullptr);
    EXPECT_EQ(FrameCount(), 0);

    // With no frames there is nothing to clear: the strips stay.
    list->Strip().SetSize(5, 4);
    list->Clear();
    EXPECT_EQ(list->Strip().Width(), 5);
}

TEST_F(StoredFrameList, AssignedCopyIsIndependent) {
    // Made with white, so that finding black after Assign proves the colour was taken over from
    // the source.
    TFrameList copy(clWhite);
    copy.Assign(list.get());
    ASSERT_EQ(copy.Count(), 12);
    EXPECT_EQ(copy.TransparentColor(), clBlack);
    EXPECT_EQ(copy.Frames(4)->Name(), "TEKST05");
    // The copied frame must name the copy as its list, or it would draw from the strip of the
    // source.
    EXPECT_EQ(copy.Frames(4)->FrameList(), &copy);
    EXPECT_EQ(copy.Frames(4)->StripRect(), list->Frames(4)->StripRect());

    // Frame 2 is 665 x 57, so at 3, 4 it ends at column 668 and row 61 and fits the canvas whole.
    auto draw = [](TFrameList& List) {
        auto canvas = FilledBitmap(700, 70, clGray);
        List.Frames(2)->Plot(canvas->Canvas(), 3, 4, true);
        return canvas;
    };
    EXPECT_TRUE(SamePixels(*draw(copy), *draw(*list)));

    auto strip = CopyOf(list->Strip());
    copy.SetTransparentColor(LetteringColour());
    EXPECT_TRUE(SamePixels(list->Strip(), *strip));
    // Shows that the colour change did alter the copy's strip; without this the check before it
    // could pass because nothing happened.
    EXPECT_FALSE(SamePixels(copy.Strip(), *strip));
    copy.Clear();
    EXPECT_EQ(list->Count(), 12);
    EXPECT_EQ(list->Strip().Width(), 4005);
}

TEST(FrameList, EmptyListsReadAndWrite) {
    // The three inputs are a zero count with nothing behind it, six zero bytes, and a count of -1
    // followed by stray bytes. All are read as an empty list, which is written as six zero bytes
    // whatever it was read from.
    for (const Bytes& data : {Bytes{0, 0}, Bytes(6, 0), Concat({Int16Bytes(-1), Bytes{1, 2, 3}})}) {
        auto list = ReadFrameList(data);
        EXPECT_EQ(list->Count(), 0);
        EXPECT_FALSE(list->HasFrames());
        EXPECT_EQ(list->Strip().Width(), 0);
        EXPECT_EQ(WriteFrameList(*list), Bytes(6, 0));
    }
}

TEST(FrameList, NewListHasEmptyStripsAndItsColour) {
    TFrameList list(clRed);
    EXPECT_EQ(list.TransparentColor(), clRed);
    EXPECT_FALSE(list.Strip().Monochrome());
    EXPECT_TRUE(list.Mask().Monochrome());
    EXPECT_FALSE(list.Clearing());
    int width = -1, height = -1;
    list.GetMaxSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // An index past the end throws, also when the list is empty.
    EXPECT_THROW(list.Frames(0), EListError);
}

TEST(FrameList, AssignFromAnotherClassFails) {
    TFrameList list(clBlack);
    TBitmap bitmap;
    try {
        // The message names the class of the source first and then that of the target.
        list.Assign(&bitmap);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TBitmap to a TFrameList");
    }
}

TEST(FrameList, DefinesDataAlwaysWritten) {
    // Stands in for a real filer: it keeps the two callbacks instead of running them, so the test
    // can call them later with streams of its own.
    struct TRecordingFiler : TFiler {
        void DefineBinaryProperty(std::string_view Name, const TStreamProc& Read,
                                  const TStreamProc& Write, bool HasData) override {
            names.emplace_back(Name);
            read = Read;
            write = Write;
            hasData = HasData;
        }
        std::vector<std::string> names;
        TStreamProc read, write;
        bool hasData = false;
    } filer;
    TFrameList empty(clBlack);
    empty.DefineProperties(filer);
    EXPECT_EQ(filer.names, std::vector<std::string>{"Data"});
    // HasData is true although the list has no frames, so an empty list is written too.
    EXPECT_TRUE(filer.hasData);

    Bytes data = ReadBinaryFile(StoredFrameListPath());
    TReadOnlyMemoryStream in(data.data(), data.size());
    // The kept callback works on the list that defined it, so reading through it fills the list
    // named empty.
    filer.read(in);
    EXPECT_EQ(empty.Count(), 12);
    TMemoryStream out;
    filer.write(out);
    EXPECT_EQ(out.Bytes(), data);
}

TEST(FrameList, RemovingTheOnlyFrameLeavesNoColumns) {
    TFrameList list(clBlack);
    list.AddPicture("only", *FilledBitmap(3, 2, clRed));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Strip().Width(), 0);
    // Delete takes away columns only, so the height of 2 remains. Clear is different: it brings
    // both sides to zero.
    EXPECT_EQ(list.Strip().Height(), 2);
    EXPECT_EQ(list.Mask().Width(), 0);
    EXPECT_EQ(list.Mask().Height(), 2);
}

TEST(FrameList, AddedPicturesSitSideBySide) {
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 random(7);
    TFrameList list(clBlack);
    auto tall = RandomPicture(random, 5, 4, {clBlack, clRed, clWhite});
    auto low = RandomPicture(random, 3, 2, {clBlack, clBlue});
    list.AddPicture("tall", *tall);
    list.AddPicture("low", *low);
    ASSERT_EQ(list.Count(), 2);
    // The second picture starts where the first ends, at column 5, and keeps its own size: 5 + 3 =
    // 8 and two rows.
    EXPECT_EQ(list.Frames(1)->StripRect(), Rect(5, 0, 8, 2));
    EXPECT_EQ(list.Strip().Width(), 8);
    EXPECT_EQ(list.Strip().Height(), 4);
    // The low picture fills rows 0 and 1; under it, rows 2 and 3 belong to no frame and must be
    // white.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(list.Strip().Image().PixelAt(5 + x, y),
                      y < 2 ? low->Image().PixelAt(x, y) : 0xFFFFFFu);
    // The widest frame has 5 columns, and 2 * 5 - 1 = 9.
    EXPECT_GE(TempBitmap()->Width(), 9);

    // What it writes reads back as the same list.
    Bytes data = WriteFrameList(list);
    auto again = ReadFrameList(data);
    EXPECT_TRUE(SamePixels(again->Strip(), list.Strip()));
    EXPECT_TRUE(SamePixels(again->Mask(), list.Mask()));
    EXPECT_EQ(again->Frames(1)->Name(), "low");
}

TEST(FrameList, TheScratchBitmapStaysWithinThePictureBudget) {
    // A frame of 8192 x 3 would ask for 16383 x 5.
    TFrameList list(clBlack);
    list.AddPicture("wide", *FilledBitmap(8192, 3, clRed));
    ASSERT_NE(TempBitmap(), nullptr);
    // 2 * 8192 - 1 = 16383 is over the limit, so the width is cut to kMaxTempSide. The height of 2
    // * 3 - 1 = 5 needs no cut.
    EXPECT_EQ(TempBitmap()->Width(), kMaxTempSide);
    EXPECT_GE(TempBitmap()->Height(), 5);
}

TEST(FrameList, AStripOverThePictureBudgetIsRefusedBeforeItGrows) {
    // Each picture is small; together they would make 2049 x 32767 pixels, past the budget of
    // 64 Mi that every reader of a strip holds to.
    TFrameList list(clBlack);
    list.AddPicture("tall", *FilledBitmap(1, 32767, clRed));
    // 2049 * 32767 is 67139583, just over the 67108864 pixels of 64 Mi.
    EXPECT_THROW(list.AddPicture("wide", *FilledBitmap(2048, 1, clBlue)), EInvalidGraphic);
    // The refused picture leaves no trace: neither the count nor the width of strip or mask has
    // moved.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strip().Width(), 1);
    EXPECT_EQ(list.Mask().Width(), 1);
    // One column less fits: 2048 * 32767 is 67106816. It also shows that the list can still be
    // used after the refusal.
    EXPECT_NO_THROW(list.AddPicture("fits", *FilledBitmap(2047, 1, clBlue)));
}

// A frame made with the list and not given pictures yet has no place (-1, -1, no size). It
// covers nothing of the strip: the list writes it and reads it back, wherever it stands.
TEST(FrameList, AFrameWithoutAPlaceWritesAndReadsBack) {
    std::mt19937 random(3);
    const auto picture = RandomPicture(random, 4, 3, {clBlack, clRed});
    const struct {
        const char* What;
        bool PictureBefore;
        bool PictureAfter;
    } cases[] = {
        {"alone", false, false},
        {"after a picture", true, false},
        {"between two pictures", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFrameList list(clBlack);
        if (c.PictureBefore) list.AddPicture("before", *picture);
        auto unplaced = std::make_unique<TFrame>(&list);
        unplaced->SetName("new");
        // Add takes over the frame and returns its position, 0 when it is alone and 1 after a
        // picture; the checks below find it again by that index.
        const int index = list.Add(std::move(unplaced));
        if (c.PictureAfter) list.AddPicture("after", *picture);

        const Bytes data = WriteFrameList(list);
        auto again = ReadFrameList(data);
        ASSERT_EQ(again->Count(), list.Count());
        EXPECT_EQ(again->Frames(index)->Name(), "new");
        // Without a size the right and bottom edges equal the left and top, so all four are -1.
        EXPECT_EQ(again->Frames(index)->StripRect(), Rect(-1, -1, -1, -1));
        EXPECT_TRUE(SamePixels(again->Strip(), list.Strip()));
        EXPECT_TRUE(SamePixels(again->Mask(), list.Mask()));
        // Writing the list that was read back must give the same bytes, so nothing about the frame
        // is lost or filled in on the way.
        EXPECT_EQ(WriteFrameList(*again), data);
    }
}

// A strip just read is classified by its palette indices where few entries are black, by its
// pixels otherwise; either way a mask bit is white exactly over a black pixel, and an index past
// the palette reads as black.
TEST(FrameList, MasksOfAPaletteStripAreWhiteOverItsBlackPixels) {
    std::vector<std::uint32_t> grey(256);
    // Entry i has the same value in all three channels, so entry 0 is the one black entry and
    // entry 255 is white.
    for (std::uint32_t i = 0; i < 256; ++i) grey[i] = 0x010101 * i;
    // Copies the first Size greys, puts First at entry 0 and blackens the listed entries. With {9,
    // 200}, 0 and 256 the black entries are 0, 9 and 200.
    auto with = [&](std::initializer_list<int> Blacks, std::uint32_t First, std::size_t Size) {
        std::vector<std::uint32_t> palette(grey.begin(), grey.begin() + Size);
        palette[0] = First;
        for (int i : Blacks) palette[static_cast<std::size_t>(i)] = 0;
        return palette;
    };
    const struct {
        const char* What;
        std::vector<std::uint32_t> Palette;
    } cases[] = {
        {"one black entry", grey},
        {"three black entries", with({9, 200}, 0, 256)},
        {"two indices past a short palette", with({}, 0x123456, 254)},
        {"no black at all", with({}, 0x123456, 256)},
        {"more black entries than pay", with({1, 5, 9, 100, 200}, 0, 256)},
    };
    // The frames start at columns 37 and 137, off any byte boundary of the mask bits, and b is
    // lower than the others.
    const std::vector<TFrameSpec> frames = {
        {"a", 0, 0, 37, 5}, {"b", 37, 0, 100, 3}, {"c", 137, 0, 13, 5}};
    // Holds each index that some case blackens, and 254 and 255, which lie past the palette of 254
    // entries.
    const std::uint8_t someIndices[] = {0, 1, 5, 9, 100, 200, 254, 255};
    std::mt19937 random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TBmpSpec spec;
        spec.Width = 150;
        spec.Height = 5;
        spec.Bits = 8;
        spec.ColorsUsed = static_cast<std::uint32_t>(c.Palette.size());
        spec.Palette = c.Palette;
        // Rows of a BMP are padded to a multiple of four bytes, so 150 one-byte pixels take 152
        // bytes.
        for (int i = 0; i < 152 * 5; ++i) spec.Pixels.push_back(someIndices[random() % 8]);
        Bytes bmp = MakeBmp(spec);
        // The frames are written without a strip, and the length and the bitmap are appended by
        // hand, so that the strip keeps exactly this palette and these indices.
        auto list =
            ReadFrameList(Concat({FrameListData(frames, nullptr),
                                  Int32Bytes(static_cast<std::uint32_t>(bmp.size())), bmp}));
        const TBitmapImage& strip = list->Strip().Image();
        const TBitmapImage& mask = list->Mask().Image();
        for (const TFrameSpec& frame : frames)
            for (int y = frame.Top; y < frame.Top + frame.Height; ++y)
                for (int x = frame.Left; x < frame.Left + frame.Width; ++x)
                    ASSERT_EQ(mask.Bit(x, y), strip.PixelAt(x, y) == 0) << x << "," << y;
    }
}

// Reading builds all masks in one pass; it must leave what building each frame's mask in
// turn leaves, however the frames overlap: strip pixels, mask bits, whether the palette
// indices still tell the pixels, and every frame's draw.
TEST(FrameList, ReadingLeavesWhatEachFramesBuildInTurnLeaves) {
    std::mt19937 random(29);
    const struct {
        const char* What;
        std::vector<TFrameSpec> Frames;
    } layouts[] = {
        {"side by side", {{"a", 0, 0, 10, 6}, {"b", 10, 0, 14, 4}, {"c", 24, 2, 6, 4}}},
        {"overlapping", {{"a", 0, 0, 20, 6}, {"b", 10, 0, 20, 5}, {"c", 0, 1, 30, 4}}},
        {"one rectangle many times", {{"a", 3, 1, 9, 4}, {"b", 3, 1, 9, 4}, {"c", 3, 1, 9, 4}}},
        {"nested, empty and at the edges",
         {{"a", 0, 0, 30, 6}, {"b", 5, 2, 3, 2}, {"c", 7, 3, 0, 0}, {"d", 29, 5, 1, 1}}},
    };
    for (const auto& layout : layouts)
        for (bool palette : {false, true})
            for (TColor colour : {clBlack, clRed, clWhite}) {
                SCOPED_TRACE(std::string(layout.What) + (palette ? ", 8-bit" : ", 24-bit") +
                             ", colour " + std::to_string(colour));
                auto strip = RandomPicture(random, 30, 6, {clRed, clWhite, clBlack, clBlue});
                if (palette) {
                    // The palette holds the four colours the picture is made of. An 8-bit strip
                    // brings in the check on palette indices below.
                    strip->SetPixelFormat(pf8bit);
                    strip->SetPalette({0, 0xFF0000, 0xFFFFFF, 0x0000FF});
                }
                const Bytes data = FrameListData(layout.Frames, strip.get());
                auto read = ReadFrameList(data, colour);
                // Black changes no pixel: read so, the strip is as stored.
                auto inTurn = ReadFrameList(data, clBlack);
                // The order counts where frames overlap: a build blackens transparent pixels, and
                // the next frame's build finds them black.
                for (int i = 0; i < inTurn->Count(); ++i)
                    inTurn->Frames(i)->BuildMask(colour, true);
                EXPECT_TRUE(SamePixels(read->Strip(), inTurn->Strip()));
                // Compares the whole bit storage, so bits outside the frames must agree as well.
                EXPECT_EQ(read->Mask().Image().Bits, inTurn->Mask().Image().Bits);
                EXPECT_EQ(read->Strip().ExactIndices() != nullptr,
                          inTurn->Strip().ExactIndices() != nullptr);
                for (int i = 0; i < read->Count(); ++i) {
                    // A frame can be as large as the strip, 30 x 6; drawn at 1, 1 it still has a
                    // grey border on this canvas.
                    auto fromRead = FilledBitmap(32, 8, clGray);
                    auto fromTurn = FilledBitmap(32, 8, clGray);
                    read->Frames(i)->Plot(fromRead->Canvas(), 1, 1, true);
                    inTurn->Frames(i)->Plot(fromTurn->Canvas(), 1, 1, true);
                    EXPECT_TRUE(SamePixels(*fromRead, *fromTurn)) << "frame " << i;
                }
            }
}

// Puts the drawing level back however a test ends.
struct TRasterLevelKept {
    // Read when the object is made, so it has to be declared before the first change of level.
    TRasterLevel Saved = DrawingRasterLevel();
    ~TRasterLevelKept() { SetDrawingRasterLevel(Saved); }
};

// Reads Data with transparent colour Key at every raster level, each beside the frames of Data
// built in turn by the reference routines: the same strip pixels, mask bits, and whether the
// palette indices still tell the pixels.
void ExpectReadAsBuiltInTurn(const Bytes& Data, TColor Key) {
    const TRasterLevelKept kept;
    // The expected masks come from the reference routines, so an error in a faster level cannot be
    // on both sides of the comparison.
    SetDrawingRasterLevel(TRasterLevel::Reference);
    auto inTurn = ReadFrameList(Data, clBlack);
    for (int i = 0; i < inTurn->Count(); ++i) inTurn->Frames(i)->BuildMask(Key, true);
    std::vector<TRasterLevel> levels = SupportedRasterLevels();
    // The reference level goes first, which also compares the one-pass read with the builds in
    // turn when both use the same routines.
    levels.insert(levels.begin(), TRasterLevel::Reference);
    for (TRasterLevel level : levels) {
        SCOPED_TRACE(std::string(RasterLevelName(level)));
        // Has to come before the read, because the masks are built while the list is read.
        SetDrawingRasterLevel(level);
        auto read = ReadFrameList(Data, Key);
        EXPECT_TRUE(SamePixels(read->Strip(), inTurn->Strip()));
        EXPECT_EQ(read->Mask().Image().Bits, inTurn->Mask().Image().Bits);
        EXPECT_EQ(read->Strip().ExactIndices() != nullptr,
                  inTurn->Strip().ExactIndices() != nullptr);
    }
}

// The same over random frames: many frames over few pixels, strips wider than a word of mask
// bits and taller than the rows built at a time, frames touching the strip's edges, empty
// ones, keys black, not black and absent.
TEST(FrameList, ReadingRandomOverlappingFramesLeavesWhatEachFramesBuildInTurnLeaves) {
    std::mt19937 random(43);
    auto uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    // A frame's columns or rows inside Size: from the first, to the last, or anywhere.
    auto span = [&](int Size, int& Start, int& Length) {
        switch (uniform(0, 3)) {
        case 0:
            Start = 0;
            Length = uniform(0, Size);
            break;
        case 1:
            Length = uniform(0, Size);
            Start = Size - Length;
            break;
        default:
            Start = uniform(0, Size);
            Length = uniform(0, Size - Start);
        }
    };
    const TColor keys[] = {clBlack, clRed, clWhite, clLime};
    // Stops after the first trial that fails, so the output holds one case and not hundreds.
    for (int trial = 0; trial < 200 && !HasFailure(); ++trial) {
        // Every third strip is at most 8 columns wide, so that up to 24 frames crowd over few
        // pixels.
        const int width = trial % 3 == 0 ? uniform(1, 8) : uniform(60, 200);
        const int height = trial % 5 == 0 ? uniform(17, 40) : uniform(1, 10);
        std::vector<TFrameSpec> frames(static_cast<std::size_t>(uniform(1, 24)));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            TFrameSpec& frame = frames[i];
            frame.Name = "f" + std::to_string(i);
            span(width, frame.Left, frame.Width);
            span(height, frame.Top, frame.Height);
        }
        const bool palette = trial % 2 == 1;
        // The key changes every second trial while the format changes every trial, so eight trials
        // pair each key with both formats. Lime is not among the picture's colours and is the
        // absent key.
        const TColor key = keys[trial / 2 % 4];
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(width) + " x " +
                     std::to_string(height) + (palette ? ", 8-bit" : ", 24-bit") + ", colour " +
                     std::to_string(key));
        auto strip = RandomPicture(random, width, height, {clRed, clWhite, clBlack, clBlue});
        if (palette) {
            strip->SetPixelFormat(pf8bit);
            strip->SetPalette({0, 0xFF0000, 0xFFFFFF, 0x0000FF});
        }
        ExpectReadAsBuiltInTurn(FrameListData(frames, strip.get()), key);
    }
}

// And over lists that are known: the fuzzer's stale-cache input with each of its colours...
TEST(FrameList, ReadingTheStaleCacheInputLeavesWhatEachFramesBuildInTurnLeaves) {
    const Bytes input = ReadBinaryFile(std::string(TAVISTEL_SOURCE_DIR) +
                                       "/tests/toolkit/fixtures/stale-opaque-cache.fuzz_framelist");
    // At least two bytes are needed, since the first is skipped below and the rest is the list's
    // data.
    ASSERT_GT(input.size(), 1u);
    for (TColor key : {clBlack, clWhite, clRed, TColor{0x00808080}}) {
        SCOPED_TRACE("colour " + std::to_string(key));
        ExpectReadAsBuiltInTurn(Bytes(input.begin() + 1, input.end()), key);
    }
}

// ... and the stored list with black and a colour of its lettering.
TEST_F(StoredFrameList, ReadingLeavesWhatEachFramesBuildInTurnLeaves) {
    const TColor lettering = LetteringColour();
    // Black would only repeat the first key.
    ASSERT_NE(lettering, clBlack);
    for (TColor key : {clBlack, lettering}) {
        SCOPED_TRACE("colour " + std::to_string(key));
        ExpectReadAsBuiltInTurn(data, key);
    }
}

} // namespace
} // namespace tav::test
