/*
 * Checks how the headless screen is recorded, from the moment a frame falls due to the files a
 * writer leaves behind. A ScreenRecorder follows a backend's clock and hands the screen to a
 * FrameWriter; a HeadlessRun does this for a whole program and reports a recording that failed.
 * The timing tests use small in-memory writers, while the GIF and PNG tests need
 * TAVISTEL_HAS_RECORDER and read the files back with giflib and libpng. The tests move the clock
 * with Advance or the message loop, so the expected frames can be listed exactly.
 */
#include "tavistel/backends/headless/HeadlessEnvironment.h"
#include "tavistel/backends/headless/ScreenRecorder.h"
#include "tavistel/platform/seam/Messages.h"

#ifdef TAVISTEL_HAS_RECORDER
#include "tavistel/backends/headless/GifWriter.h"
#include "tavistel/backends/headless/PngFrames.h"

#include <gif_lib.h>
#include <png.h>
#endif

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kBlue = 0x000000FF;

// Puts one pixel on the screen. The view points at the by-value parameter, so it holds only for
// the length of the call.
void Paint(HeadlessBackend& system, std::uint32_t colour, std::int32_t x, std::int32_t y) {
    system.CopyToScreen(ConstPixelView(&colour, 1, 1, 1), x, y);
}

// Keeps the top-left pixel of every frame it is given.
class CornerLog : public FrameWriter {
public:
    // The recorder owns the log but the test reads the vector, so the vector must be in place for
    // as long as frames are added.
    explicit CornerLog(std::vector<std::uint32_t>& corners) : corners_(corners) {}
    void AddFrame(const PixelBuffer& screen) override { corners_.push_back(screen.At(0, 0)); }
    bool Finish() override { return true; }

private:
    std::vector<std::uint32_t>& corners_;
};

// At 10 frames a second, frame k belongs to k * 100 ms. A frame is held back until the clock
// passes its time, since the screen can still change within that same moment.
TEST(ScreenRecorder, EachFrameShowsTheScreenAsItStoodAtTheFramesTime) {
    HeadlessOptions options;
    options.Screen = {2, 2};
    options.DesktopColour = 0;
    HeadlessBackend system(options);
    std::vector<std::uint32_t> corners;
    ScreenRecorder recorder(system, std::make_unique<CornerLog>(corners), 10);

    // The recorder already exists here, yet frame 0 comes out red and not in the desktop's colour,
    // because the clock has not moved since.
    Paint(system, kRed, 0, 0); // at 0 ms
    system.Advance(250);       // frames at 0, 100 and 200 ms
    Paint(system, kBlue, 0, 0);
    system.Advance(50); // frame at 300 ms not yet
    EXPECT_THAT(corners, ElementsAre(kRed, kRed, kRed));
    // Going from 300 to 350 ms releases the frame of 300 ms, which shows the blue painted at 250
    // ms. The red painted next comes too late for it.
    system.Advance(50);
    Paint(system, kRed, 0, 0);
    // The present moment, 350 ms, is no frame's time: nothing more.
    EXPECT_TRUE(recorder.Finish());
    EXPECT_THAT(corners, ElementsAre(kRed, kRed, kRed, kBlue));
    EXPECT_EQ(recorder.FramesWritten(), 4u);
    system.Advance(100); // no longer recording
    EXPECT_EQ(corners.size(), 4u);
}

// Finish also writes a frame that is due at the present moment. At 4 frames a second the times are
// 0, 250 and 500 ms; the clock stops at 500, so blue painted there still gets into the third
// frame.
TEST(ScreenRecorder, TheFrameAtTheEndShowsTheFinalScreen) {
    HeadlessOptions options;
    options.Screen = {1, 1};
    HeadlessBackend system(options);
    std::vector<std::uint32_t> corners;
    ScreenRecorder recorder(system, std::make_unique<CornerLog>(corners), 4);
    system.Advance(500); // frames at 0 and 250 ms
    Paint(system, kBlue, 0, 0);
    EXPECT_TRUE(recorder.Finish()); // and the one at 500 ms
    EXPECT_THAT(corners, ElementsAre(0x00008080u, 0x00008080u, kBlue));
}

// A writer whose file cannot be written.
class Unwritable : public FrameWriter {
public:
    // Frames are accepted without complaint; the failure shows only in the result of Finish.
    void AddFrame(const PixelBuffer&) override {}
    bool Finish() override { return false; }
};

// The recording of a run ends with what the program showed, not with the desktop that its
// windows leave behind when it ends.
TEST(HeadlessRun, TheRecordingEndsWithTheProgramsWindowsOnTheScreen) {
    HeadlessOptions options;
    options.Screen = {2, 2};
    // The end falls on a frame's time, so it is the frame at 1000 ms that would show the bare
    // desktop if the recording closed too late.
    options.EndAfterMs = 1000;
    HeadlessRun run(options, std::nullopt, std::nullopt);
    std::vector<std::uint32_t> corners;
    run.StartRecording("corners", std::make_unique<CornerLog>(corners), 10);
    WindowParams params;
    params.Style = WS_POPUP | WS_VISIBLE;
    params.Bounds = {0, 0, 2, 2};
    params.Background = kRed;
    params.Proc = [&run](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return run.DefaultWindowProc(w, m, wp, lp);
    };
    const HWND window = run.CreateWnd(params);
    TMsg msg;
    while (run.GetMsg(msg)) run.DispatchMsg(msg);
    // Both steps come after the message loop has ended. Were the recording still open, 500 ms more
    // at 10 frames a second would add frames of the desktop.
    run.DestroyWindow(window);
    run.Advance(500);
    EXPECT_TRUE(run.Finish().empty());
    // Frames at 0, 100, ... 1000 ms, every one with the window.
    EXPECT_EQ(corners, std::vector<std::uint32_t>(11, kRed));
}

// A false from the writer's Finish becomes one message, which carries the name given to
// StartRecording. A second Finish returns an empty list, so calling it again does not repeat the
// report.
TEST(HeadlessRun, ARecordingThatCannotBeWrittenIsReported) {
    HeadlessRun run(HeadlessOptions{}, std::nullopt, std::nullopt);
    run.StartRecording("run.gif", std::make_unique<Unwritable>(), 10);
    EXPECT_THAT(run.Finish(), ElementsAre("TAVISTEL_HEADLESS_RECORD: cannot write run.gif"));
    EXPECT_TRUE(run.Finish().empty()); // said once
}

TEST(ScreenRecorder, TheWriterFollowsTheFileName) {
    // Each path goes with whether a writer is expected. A folder in front does not matter, but
    // .gif alone is refused, as nothing stands before the ending.
    const std::pair<const char*, bool> cases[] = {
        {"run.gif", true}, {"frames/run.png", true}, {"run.ppm", false}, {".gif", false}};
    for (const auto& [path, made] : cases) {
        std::string error;
        const auto writer = MakeFrameWriter(path, 10, error);
#ifdef TAVISTEL_HAS_RECORDER
        EXPECT_EQ(writer != nullptr, made) << path;
#else
        // Without the recorder even the supported endings give no writer, and the check below
        // still wants an error text for them.
        EXPECT_EQ(writer, nullptr) << path;
        (void)made;
#endif
        if (!writer) {
            EXPECT_FALSE(error.empty()) << path;
        }
    }
}

TEST(ScreenRecorder, RecordingVariablesThatCannotBeReadAreNamed) {
    // std::less<> lets find take the string_view that the lookup receives, without building a
    // string first.
    const std::map<std::string, std::string, std::less<>> cases[] = {
        {{"TAVISTEL_HEADLESS_RECORD", "run.bmp"}},
        {{"TAVISTEL_HEADLESS_RECORD", "run.gif"}, {"TAVISTEL_HEADLESS_RECORD_FPS", "0"}},
        {{"TAVISTEL_HEADLESS_RECORD", "run.gif"}, {"TAVISTEL_HEADLESS_RECORD_FPS", "51"}},
    };
    for (const auto& variables : cases) {
        const EnvironmentLookup lookup = [&variables](std::string_view name) {
            auto it = variables.find(name);
            return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        try {
            MakeHeadlessFromEnvironment({std::nullopt, {"tavistel"}}, lookup);
            ADD_FAILURE() << "accepted";
        } catch (const EHeadlessConfig& e) {
            // The name of the rate variable begins with this text too, so one check serves both
            // variables.
            EXPECT_THAT(e.Message(), HasSubstr("TAVISTEL_HEADLESS_RECORD"));
        }
    }
}

#ifdef TAVISTEL_HAS_RECORDER

// Gives the running test an empty folder named after it. Clearing it first matters because a
// failed ASSERT leaves a test before its own remove_all, so files of an earlier run may still be
// there.
std::filesystem::path TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("tavistel-recording-") + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

PixelBuffer Picture(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    return PixelBuffer(width, height, fill);
}

// A decoded GIF: each frame's rectangle and delay, and the picture after each frame.
struct DecodedGif {
    std::vector<TRect> Areas;
    // In hundredths of a second, the unit of the GIF format.
    std::vector<int> DelaysCs;
    std::vector<PixelBuffer> Shown;
    // Stays -1 when no loop block is found, which keeps that case apart from 0, repeat without
    // end.
    int LoopCount = -1;
};

// Lays each frame's rectangle over the canvas left by the one before and keeps a copy of the
// canvas per frame. The checks are EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value, hence the separate null test.
DecodedGif Decode(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    DecodedGif decoded;
    if (gif == nullptr) return decoded;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    PixelBuffer canvas(gif->SWidth, gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // When a frame names no transparent colour, giflib sets TransparentColor to -1, which no
        // index below can equal.
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel keeps what earlier frames left there.
                if (index == control.TransparentColor) continue;
                const GifColorType c = map->Colors[index];
                const std::uint32_t pixel =
                    std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
                canvas.Fill({d.Left + x, d.Top + y, d.Left + x + 1, d.Top + y + 1}, pixel);
            }
        decoded.Areas.push_back({d.Left, d.Top, d.Left + d.Width, d.Top + d.Height});
        decoded.DelaysCs.push_back(control.DelayTime);
        decoded.Shown.push_back(canvas);
    }
    for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = gif->SavedImages[0].ExtensionBlocks[i];
        // A loop block holds a marker byte and then the count, low byte first: 1, 44, 1 gives 44 +
        // 256 = 300.
        if (block.Function == CONTINUE_EXT_FUNC_CODE && block.ByteCount == 3)
            decoded.LoopCount = block.Bytes[1] | block.Bytes[2] << 8;
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

bool Same(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (std::int32_t y = 0; y < a.Height(); ++y)
        for (std::int32_t x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// Seven frames go in and four come out, since runs of equal pictures merge. New pictures start at
// frames 0, 3, 4 and 6, and the recording ends at 7. Four frames at 15 a second make 26.67 cs,
// rounded to 27, so the second picture lasts 27 - 20 = 7.
TEST(GifRecording, WritesChangedRectanglesAndLengthensRepeatedFrames) {
    const auto dir = TempFolder();
    const std::string path = (dir / "run.gif").string();
    PixelBuffer first = Picture(6, 4, 0x00FFFFFF);
    first.Fill({0, 0, 3, 4}, 0x00102030);
    PixelBuffer second = first;
    second.Fill({2, 1, 4, 3}, kRed);
    // A colour the first frame did not have, and the first picture again.
    PixelBuffer third = second;
    third.Fill({5, 3, 6, 4}, kBlue);
    {
        GifWriter writer(path, 15);
        for (const PixelBuffer* frame : {&first, &first, &first, &second, &third, &third, &first})
            writer.AddFrame(*frame);
        ASSERT_TRUE(writer.Finish());
    }
    const DecodedGif gif = Decode(path);
    ASSERT_EQ(gif.Shown.size(), 4u);
    // Each later area is the box around what changed. Going back from third to first touches {2,
    // 1, 4, 3} and {5, 3, 6, 4}, and one box around both is {2, 1, 6, 4}.
    EXPECT_THAT(gif.Areas, ElementsAre(TRect{0, 0, 6, 4}, TRect{2, 1, 4, 3}, TRect{5, 3, 6, 4},
                                       TRect{2, 1, 6, 4}));
    // Frames of 1/15 s, rounded so that the total does not drift: 0, 20, 27, 40, 47 cs.
    EXPECT_THAT(gif.DelaysCs, ElementsAre(20, 7, 13, 7));
    EXPECT_TRUE(Same(gif.Shown[0], first));
    EXPECT_TRUE(Same(gif.Shown[1], second));
    EXPECT_TRUE(Same(gif.Shown[2], third));
    EXPECT_TRUE(Same(gif.Shown[3], first));
    EXPECT_EQ(gif.LoopCount, 0); // for ever
    std::filesystem::remove_all(dir);
}

// 32 levels of red times 16 of green give 512 colours, twice what a GIF colour table holds, so the
// writer must approximate. A channel may be off by 48 at most.
TEST(GifRecording, PicturesOfMoreThan256ColoursComeOutNear) {
    const auto dir = TempFolder();
    const std::string path = (dir / "many.gif").string();
    PixelBuffer picture = Picture(32, 16, 0);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            picture.Fill({x, y, x + 1, y + 1}, static_cast<std::uint32_t>(x * 8) << 16 |
                                                   static_cast<std::uint32_t>(y * 16) << 8 | 0x80);
    {
        GifWriter writer(path, 10);
        writer.AddFrame(picture);
        ASSERT_TRUE(writer.Finish());
    }
    const DecodedGif gif = Decode(path);
    ASSERT_EQ(gif.Shown.size(), 1u);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            for (int shift : {16, 8, 0}) {
                const int want = static_cast<int>((picture.At(x, y) >> shift) & 0xFF);
                const int got = static_cast<int>((gif.Shown[0].At(x, y) >> shift) & 0xFF);
                EXPECT_LE(std::abs(want - got), 48) << x << "," << y;
            }
    std::filesystem::remove_all(dir);
}

// Returns an empty buffer when the file cannot be opened or decoded, so the size checks in the
// test catch it.
PixelBuffer ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: a 3 by 2 picture takes 3
    // * 3 * 2 = 18 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    PixelBuffer pixels(static_cast<std::int32_t>(image.width),
                       static_cast<std::int32_t>(image.height), 0);
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x) {
            // Rows are packed without padding: in a picture 3 wide, pixel (2, 1) starts at (1 * 3
            // + 2) * 3 = 15.
            const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
            pixels.Fill({x, y, x + 1, y + 1},
                        std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
        }
    return pixels;
}

// At 20 frames a second the times are 0, 50 and 100 ms. Red is painted at 50 ms, before frame 1 is
// released, and Finish adds frame 2, so there is no number 3.
TEST(PngRecording, OneNumberedFilePerFrame) {
    const auto dir = TempFolder();
    HeadlessOptions options;
    options.Screen = {3, 2};
    options.DesktopColour = 0x00123456;
    HeadlessBackend system(options);
    std::string error;
    ScreenRecorder recorder(system, MakeFrameWriter((dir / "run.png").string(), 20, error), 20);
    system.Advance(50); // frame 0
    Paint(system, kRed, 2, 1);
    system.Advance(50); // frame 1; frame 2 at the end
    ASSERT_TRUE(recorder.Finish());

    const PixelBuffer frame0 = ReadPng((dir / "run-00000.png").string());
    const PixelBuffer frame2 = ReadPng((dir / "run-00002.png").string());
    ASSERT_EQ(frame0.Width(), 3);
    ASSERT_EQ(frame2.Height(), 2);
    EXPECT_EQ(frame0.At(2, 1), 0x00123456u);
    EXPECT_EQ(frame2.At(2, 1), kRed);
    EXPECT_EQ(frame2.At(0, 0), 0x00123456u);
    EXPECT_TRUE(std::filesystem::exists(dir / "run-00001.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "run-00003.png"));
    std::filesystem::remove_all(dir);
}

#endif

} // namespace
} // namespace tav
