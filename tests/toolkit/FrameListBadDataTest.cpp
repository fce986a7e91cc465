// Frame-list "Data" that does not hold together: each case fails with its message or reads as
// stated, and whatever the list keeps afterwards can still be drawn and freed safely.
#include "tavistel/toolkit/Sprframe.h"
#include "tests/toolkit/FrameFixtures.h"

#include <functional>
#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Two frames, 4 x 3 and 3 x 2, over a 7 x 3 strip.
const std::vector<TFrameSpec> GoodFrames = {{"A", 0, 0, 4, 3}, {"B", 4, 0, 3, 2}};

// The fixed seed makes every call return the same bytes, so the cases differ only in what they
// change. The block starts with a four-byte length, and the bitmap file follows at offset 4.
Bytes GoodStripBlock() {
    std::mt19937 random(1);
    auto strip = RandomPicture(random, 7, 3, {clBlack, clRed, clWhite});
    strip->SetPixelFormat(pf8bit);
    TMemoryStream block;
    strip->WriteData(block);
    return block.Bytes();
}

// The records alone, without the count, so a case can put a count in front that does not match
// them.
Bytes Records(const std::vector<TFrameSpec>& Frames) {
    Bytes all;
    for (const TFrameSpec& frame : Frames) {
        Bytes record = FrameRecord(frame);
        all.insert(all.end(), record.begin(), record.end());
    }
    return all;
}

Bytes WithFrames(const std::vector<TFrameSpec>& Frames) {
    return Concat(
        {Int16Bytes(static_cast<std::int16_t>(Frames.size())), Records(Frames), GoodStripBlock()});
}

// Only the strip block is altered. The count and both records stay good, so an error can come only
// from the strip, after both frames have been read.
Bytes WithStrip(const std::function<void(Bytes&)>& Change) {
    Bytes block = GoodStripBlock();
    Change(block);
    return Concat({Int16Bytes(2), Records(GoodFrames), block});
}

// FramesKept is what the list holds after the read, whether or not it failed.
struct TBadCase {
    const char* What;
    Bytes Data;
    const char* Message; // null: reads without error
    int FramesKept;
};

std::vector<TBadCase> BadCases() {
    Bytes testByte = Concat({Int16Bytes(2), Records(GoodFrames), GoodStripBlock()});
    // Two count bytes and one 90-byte record come before this, so it is the first byte of the
    // second record. The first frame has been read by then and is kept.
    testByte[2 + 90] = 1;
    Bytes cutRecord = Concat({Int16Bytes(2), Records(GoodFrames)});
    // The data ends 50 bytes into the second record.
    cutRecord.resize(2 + 90 + 50);
    const char* outside = "FrameList.ReadData: frame B lies outside the strip";
    // A record that fails is not kept, but a frame found outside the strip is, because that check
    // needs the strip and so follows all the records. On the 7 x 3 strip, 4 + 4 = 8 passes the
    // right edge and 1 + 3 = 4 passes the bottom. A frame with a zero side is accepted wherever it
    // lies, unless its other side is negative. A negative count reads as no frames.
    return {
        {"test byte of the second record", testByte, "Frame.ReadData: TestByte not equal to zero",
         1},
        {"record cut short", cutRecord, "Stream read error", 1},
        {"count beyond the records", Concat({Int16Bytes(3), Records(GoodFrames)}),
         "Stream read error", 2},
        {"strip block missing", Concat({Int16Bytes(2), Records(GoodFrames)}), "Stream read error",
         2},
        {"strip length beyond the stream",
         WithStrip([](Bytes& b) { b[0] = b[1] = b[2] = b[3] = 0xFF; }), "Stream read error", 2},
        {"strip file not a bitmap", WithStrip([](Bytes& b) { b[4] = 'X'; }),
         "Bitmap image is not valid", 2},
        {"bitmap header of 108 bytes", WithStrip([](Bytes& b) { b[4 + 14] = 108; }),
         "Bitmap image is not valid", 2},
        {"pixels cut short inside the file", WithStrip([](Bytes& b) {
             // An 8-bit row of 7 pixels is padded to 8 bytes in a bitmap file, so this takes off
             // one row. The length in front is then written anew, without its own four bytes.
             // Otherwise the read would fail as a stream error before the bitmap was looked at.
             b.resize(b.size() - 8);
             Bytes length = Int32Bytes(static_cast<std::uint32_t>(b.size() - 4));
             std::copy(length.begin(), length.end(), b.begin());
         }),
         "Bitmap image is not valid", 2},
        {"frame past the right edge", WithFrames({{"A", 0, 0, 4, 3}, {"B", 4, 0, 4, 2}}), outside,
         2},
        {"frame below the bottom", WithFrames({{"A", 0, 0, 4, 3}, {"B", 4, 1, 3, 3}}), outside, 2},
        {"negative left", WithFrames({{"A", 0, 0, 4, 3}, {"B", -1, 0, 3, 2}}), outside, 2},
        {"negative width", WithFrames({{"A", 0, 0, 4, 3}, {"B", 4, 0, -3, 2}}), outside, 2},
        {"huge frame", WithFrames({{"A", 0, 0, 4, 3}, {"B", 0, 0, 32767, 32767}}), outside, 2},
        {"frames over an empty strip",
         Concat({Int16Bytes(2), Records({{"A", 0, 0, 0, 0}, {"B", 0, 0, 1, 1}}), Int32Bytes(0)}),
         outside, 2},
        // A frame without pixels covers nothing, so no strip is too small for it.
        {"empty frames over an empty strip",
         Concat({Int16Bytes(2), Records({{"A", 0, 0, 0, 0}, {"B", 0, 0, 0, 5}}), Int32Bytes(0)}),
         nullptr, 2},
        {"a frame without a place", WithFrames({{"A", 0, 0, 4, 3}, {"B", -1, -1, 0, 0}}), nullptr,
         2},
        {"a frame of no width past the strip", WithFrames({{"A", 0, 0, 4, 3}, {"B", 50, 9, 0, 2}}),
         nullptr, 2},
        {"a frame of no height but a negative width",
         WithFrames({{"A", 0, 0, 4, 3}, {"B", 4, 0, -3, 0}}), outside, 2},
        {"count of -32768 with records after it",
         Concat({Int16Bytes(-32768), Records(GoodFrames), GoodStripBlock()}), nullptr, 0},
    };
}

TEST(FrameListBadData, FailsWithItsMessageAndStaysSafe) {
    for (const TBadCase& c : BadCases()) {
        SCOPED_TRACE(c.What);
        // A new list for each case, owned outside the try block so that it can still be examined
        // after ReadData has thrown.
        TFrameList list(clRed);
        TReadOnlyMemoryStream stream(c.Data.data(), c.Data.size());
        if (c.Message) {
            try {
                list.ReadData(stream);
                // Reached only when nothing was thrown. It records the failure without throwing,
                // so the handler below does not swallow it.
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        } else {
            EXPECT_NO_THROW(list.ReadData(stream));
        }
        EXPECT_EQ(list.Count(), c.FramesKept);
        // Sizing the scratch bitmap waits for frames that fit their strip.
        ASSERT_NE(TempBitmap() == nullptr, list.Count() > 0);
        // The scratch bitmap is reached through a free function, not through the list. The last
        // case keeps no frames and must find none, although earlier lists had one, so it has to go
        // when its list does.
        if (TempBitmap()) {
            // The huge frame asks for 32767 pixels, so a small width shows that the scratch bitmap
            // was not sized for a frame that does not fit.
            EXPECT_LE(TempBitmap()->Width(), 13);
        }
        // Whatever was kept draws and rebuilds within the bitmaps (the sanitizers watch).
        auto canvas = FilledBitmap(20, 20, clGray);
        // Frames kept after a failed read are drawn as well, including those that lie outside
        // their strip or have no strip at all.
        for (int i = 0; i < list.Count(); ++i) {
            list.Frames(i)->PlotEx(canvas->Canvas(), 1, 1, true, false, true, 1.0L);
            list.Frames(i)->Plot(canvas->Canvas(), 2, 2, false);
        }
        // Differs from the red the list was made with, so the colour really changes and the
        // rebuild has to cope with the same kept frames.
        list.SetTransparentColor(clWhite);
    }
}

// Shows that the helpers' unchanged data reads without error, so the failures above come from each
// case's own change. The strip also keeps its 8-bit format through the stream.
TEST(FrameListBadData, ReadsTheStoredFormOfEveryGoodCase) {
    auto list = ReadFrameList(WithFrames(GoodFrames));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Strip().Width(), 7);
    EXPECT_EQ(list->Strip().PixelFormat(), pf8bit);
    EXPECT_EQ(TempBitmap()->Width(), 7);
    EXPECT_EQ(TempBitmap()->Height(), 5);
}

TEST(FrameListBadData, LongNamesAreCut) {
    Bytes data = WithFrames({{std::string(80, 'N'), 0, 0, 4, 3}, {"B", 4, 0, 3, 2}});
    // The name field holds 80 bytes. A reader that trusted the 200 would run on into the frame's
    // sides and the next record, so the name must stop at 80 characters.
    data[2 + 1] = 200; // the length byte
    auto list = ReadFrameList(data);
    EXPECT_EQ(list->Frames(0)->Name(), std::string(80, 'N'));
}

} // namespace
} // namespace tav::test
