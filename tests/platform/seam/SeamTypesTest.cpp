/*
 * Checks the small value types and helpers of the platform seam one by one: key to character,
 * rectangle arithmetic, the size limit of window stores, pixel buffers with their memory, entry
 * points and packed points. Most tests walk a table of inputs and expected results. The buffer
 * tests also follow ownership, by counting the live memory blocks that a test allocator has handed
 * out.
 */
#include "tavistel/platform/seam/EntryPoint.h"
#include "tavistel/platform/seam/KeyboardLayout.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/platform/seam/Types.h"
#include "tavistel/platform/seam/WindowStore.h"

#include <functional>
#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(KeyboardLayout, KeysTypeTheCharactersOfAUsKeyboard) {
    struct Case {
        UINT Key;
        KeyModifiers Modifiers;
        int Expected; // -1: the key types nothing
    };
    const KeyModifiers plain{};
    const KeyModifiers shift{true, false, false};
    const KeyModifiers control{false, true, false};
    const KeyModifiers capsLock{false, false, true};
    const KeyModifiers shiftCaps{true, false, true};
    // Shift and caps lock cancel out for letters, so both together type 'k'. Control turns a
    // letter into its place in the alphabet, 3 for 'C', but makes a digit type nothing. Escape,
    // Return and Backspace give their control codes 27, 13 and 8.
    const Case cases[] = {
        {'K', plain, 'k'},         {'K', shift, 'K'},
        {'K', capsLock, 'K'},      {'K', shiftCaps, 'k'},
        {'4', plain, '4'},         {'4', shift, '$'},
        {'0', shift, ')'},         {VK_NUMPAD0 + 7, plain, '7'},
        {VK_MULTIPLY, plain, '*'}, {VK_DIVIDE, shift, '/'},
        {VK_SPACE, plain, ' '},    {VK_OEM_1, shift, ':'},
        {VK_OEM_7, plain, '\''},   {VK_OEM_5, shift, '|'},
        {VK_ESCAPE, plain, 27},    {VK_RETURN, control, 13},
        {VK_BACK, shift, 8},       {'C', control, 3},
        {'4', control, -1},        {VK_SHIFT, plain, -1},
        {VK_F1, plain, -1},        {VK_LEFT, shift, -1},
        {VK_MENU, plain, -1},
    };
    for (const Case& c : cases) {
        // The result may hold no character. It is mapped to -1, which is none of the expected
        // characters, so one column of the table covers both outcomes.
        const auto character = CharacterForKey(c.Key, c.Modifiers);
        EXPECT_EQ(character ? int{*character} : -1, c.Expected) << "key " << c.Key;
    }
}

TEST(TRect, IntersectionsAreEmptyWithoutOverlapAndUnionsSkipEmptySides) {
    const TRect a{0, 0, 10, 10};
    EXPECT_EQ(a.Intersect({5, 5, 20, 20}), (TRect{5, 5, 10, 10}));
    EXPECT_TRUE(a.Intersect({10, 0, 20, 10}).Empty()); // touching edges share nothing
    EXPECT_EQ(a.Union({20, 20, 30, 30}), (TRect{0, 0, 30, 30}));
    // The second rectangle is 10 high but has no width. Counting it would stretch the union to
    // (50, 60).
    EXPECT_EQ(a.Union({50, 50, 50, 60}), a);
    EXPECT_EQ(TRect{}.Union(a), a);
}

TEST(TRect, SidesBeyondThirtyTwoBitsSaturate) {
    const TRect all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // The true width is 4294967295. Wrapped to 32 bits it would be -1, and the largest rectangle
    // would count as empty.
    EXPECT_EQ(all.Width(), INT32_MAX);
    EXPECT_EQ(all.Height(), INT32_MAX);
    EXPECT_FALSE(all.Empty());
    const TRect backwards{INT32_MAX, 0, INT32_MIN, 5};
    EXPECT_EQ(backwards.Width(), INT32_MIN);
    EXPECT_TRUE(backwards.Empty());
    EXPECT_EQ((TRect{-5, -7, 5, 3}.Width()), 10);
}

// A side is limited to 16384 and the area to kMaxStorePixels. For 100000 x 100000 the width is cut
// to 16384 first and the height then to 2048, together 33554432 pixels. An 8K screen has 33177600
// and keeps its full size. The left and top edges never move, even at INT32_MIN or close to
// INT32_MAX.
TEST(WindowStore, BackingStoresStopAtWhatAScreenCanShow) {
    struct Case {
        TRect Bounds;
        TRect Fitted;
    } cases[] = {
        {{10, 20, 110, 70}, {10, 20, 110, 70}},
        {{0, 0, 100000, 100000}, {0, 0, 16384, 2048}},
        {{0, 0, 7680, 4320}, {0, 0, 7680, 4320}},   // an 8K screen
        {{0, 0, 15360, 2160}, {0, 0, 15360, 2160}}, // four 4K screens side by side
        {{0, 0, 100, 100000}, {0, 0, 100, 16384}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {INT32_MIN, INT32_MIN, INT32_MIN + 16384, INT32_MIN + 2048}},
        {{INT32_MAX - 3, 0, INT32_MAX, 2}, {INT32_MAX - 3, 0, INT32_MAX, 2}},
        {{50, 50, 40, 30}, {50, 50, 50, 50}}, // a backward rectangle is empty at its corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitToStore(c.Bounds), c.Fitted) << c.Bounds.Left << ", " << c.Bounds.Top;
        // StoreSize sees only the two lengths and must agree with FitToStore, also for the
        // backward rectangle, whose -10 x -20 becomes 0 x 0.
        const PixelSize size = StoreSize(c.Bounds.Width(), c.Bounds.Height());
        EXPECT_EQ(size, (PixelSize{c.Fitted.Width(), c.Fitted.Height()}));
        // Multiplied in 64 bits, so that a size that slipped past the limit shows up as too large
        // and does not overflow.
        EXPECT_LE(std::int64_t{size.Width} * size.Height, kMaxStorePixels);
    }
}

TEST(PixelBuffer, ResizingKeepsTheTopLeftAndFillsTheRest) {
    PixelBuffer buffer(3, 2, 0x11);
    buffer.View().Row(1)[2] = 0x22;
    // The row length changes here, so the old pixels have to be moved by row and column. A copy of
    // the memory as one block would put (2, 1) in the wrong place.
    buffer.Resize(4, 3, 0x33);
    EXPECT_EQ(buffer.At(2, 1), 0x22u);
    EXPECT_EQ(buffer.At(0, 0), 0x11u);
    EXPECT_EQ(buffer.At(3, 1), 0x33u);
    EXPECT_EQ(buffer.At(0, 2), 0x33u);
    buffer.Resize(1, 1, 0x44);
    EXPECT_EQ(buffer.Width(), 1);
    EXPECT_EQ(buffer.At(0, 0), 0x11u);
    // Forms draw onto it: its rows are laid out for that.
    buffer.Resize(1024, 2, 0x55);
    EXPECT_EQ(buffer.View().Stride, DrawingStride(1024));
    // Rows lie DrawingStride(1024) pixels apart, so code that steps from row to row must use the
    // stride and not the width.
    EXPECT_EQ(buffer.View().Row(1), &buffer.View().Row(0)[DrawingStride(1024)]);
    EXPECT_EQ(buffer.At(1023, 1), 0x55u);
}

// A backend's allocator gives a store its memory, at its size and again at each resize; the
// memory goes when the last buffer that holds it does; a copy has memory of its own; without
// memory from the allocator the buffer makes its own.
TEST(PixelBuffer, MemoryFromAnAllocatorLivesWithTheBufferAndIsAskedAgainAtAResize) {
    // Counts its living instances through a reference to the test's counter, which shows exactly
    // when a buffer lets go of its memory.
    struct TBlock {
        std::vector<std::uint32_t> Pixels;
        int& Alive;
        TBlock(std::size_t Count, int& Counter) : Pixels(Count), Alive(Counter) { ++Alive; }
        ~TBlock() { --Alive; }
    };
    int alive = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    bool give = true;
    // Notes every request, also those it refuses. An empty PixelMemory is the refusal. Otherwise
    // the result pairs the pixel address with the shared owner that keeps the block alive.
    const PixelAllocator allocate = [&](std::int32_t Stride, std::int32_t Height) {
        asked.emplace_back(Stride, Height);
        if (!give) return PixelMemory{};
        auto block = std::make_shared<TBlock>(static_cast<std::size_t>(Stride * Height), alive);
        return PixelMemory{block->Pixels.data(), block};
    };
    {
        PixelBuffer buffer(3, 2, 0x11, allocate);
        ASSERT_EQ(asked.size(), 1u);
        // The allocator is asked for the stride and the height, not for the visible width of 3.
        EXPECT_EQ(asked[0], std::make_pair(DrawingStride(3), 2));
        EXPECT_EQ(alive, 1);
        // The cast is valid because the allocator above puts nothing but a TBlock behind the
        // keeper.
        const auto* block = static_cast<const TBlock*>(buffer.Keeper().get());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(buffer.View().Pixels, block->Pixels.data());
        EXPECT_EQ(buffer.At(2, 1), 0x11u);
        buffer.View().Row(1)[2] = 0x22;

        // The copy takes the pixels but neither the block nor the allocator's help: its keeper is
        // null, and the request count is 2 only after the resize that follows.
        const PixelBuffer copy = buffer;
        EXPECT_EQ(copy.Keeper(), nullptr);
        EXPECT_NE(copy.View().Pixels, buffer.View().Pixels);
        EXPECT_EQ(copy.At(2, 1), 0x22u);

        buffer.Resize(5, 3, 0x33);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1], std::make_pair(DrawingStride(5), 3));
        EXPECT_EQ(alive, 1); // the old memory went with the old size
        EXPECT_EQ(buffer.At(2, 1), 0x22u);
        EXPECT_EQ(buffer.At(4, 2), 0x33u);

        // From here the allocator refuses. The resize must still succeed in the buffer's own
        // memory, carry the old pixels over and release the last block, which brings the count to
        // zero.
        give = false;
        buffer.Resize(4, 4, 0x44);
        EXPECT_EQ(buffer.Keeper(), nullptr);
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(buffer.At(2, 1), 0x22u);
        EXPECT_EQ(buffer.At(3, 3), 0x44u);
    }
    EXPECT_EQ(alive, 0);
}

TEST(PixelBuffer, CopiesAreClippedOnEverySide) {
    const std::uint32_t source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9}; // 3 x 3
    struct Case {
        std::int32_t X, Y;
        std::uint32_t TopLeft, BottomRight; // of the 2 x 2 target after the copy
    };
    // The offset is where the source's corner lands in the target. At (-1, -1) the target starts
    // at source pixel (1, 1), which is 5. At (-2, 0) only the source's last column is left, so the
    // top left is 3 and the bottom right keeps its 0.
    const Case cases[] = {{0, 0, 1, 5}, {-1, -1, 5, 9}, {1, 1, 0, 1}, {-2, 0, 3, 0}, {2, 2, 0, 0}};
    for (const Case& c : cases) {
        PixelBuffer target(2, 2, 0);
        CopyPixels(ConstPixelView(source, 3, 3, 3), target.View(), c.X, c.Y);
        EXPECT_EQ(target.At(0, 0), c.TopLeft) << c.X << "," << c.Y;
        EXPECT_EQ(target.At(1, 1), c.BottomRight) << c.X << "," << c.Y;
    }
}

// All three ways of making an entry point without a function must test as false. Calling an empty
// one throws std::bad_function_call, so a missing function shows up as an exception the caller can
// catch.
TEST(EntryPoint, AMissingEntryPointIsEmptyAndCannotBeCalled) {
    using Answer = BOOL(HWND);
    EXPECT_FALSE(EntryPoint());
    EXPECT_FALSE(EntryPoint::FromAddress(0));
    EXPECT_FALSE(EntryPoint::FromFunction(std::function<Answer>()));
    EXPECT_THROW(EntryPoint().Call<Answer>(HWND{1}), std::bad_function_call);
    const EntryPoint answer = EntryPoint::FromFunction<Answer>([](HWND w) { return BOOL(w + 1); });
    EXPECT_EQ(answer.Call<Answer>(HWND{41}), 42);
}

// Each half must be sign-extended when unpacked: -13 travels as 0xFFF3 and would otherwise come
// back as 65523. The points include both 16-bit limits, -32768 and 32767.
TEST(MessageParams, PointsTravelAsSigned16BitHalves) {
    for (const PixelPoint p : {PixelPoint{0, 0}, PixelPoint{12, 34}, PixelPoint{-13, 208},
                               PixelPoint{-1, -32768}, PixelPoint{32767, -1}})
        EXPECT_EQ(PointFromParam(MakePointParam(p.X, p.Y)), p);
}

} // namespace
} // namespace tav
