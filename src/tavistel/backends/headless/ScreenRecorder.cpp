/*
 * Samples the screen as the backend's clock moves. The constructor registers a listener, through
 * which each move writes the frames whose times it passes; Finish removes it, adds the frame due
 * at the present moment and closes the writer. MakeFrameWriter picks the writer by the ending of
 * the file name.
 */
#include "tavistel/backends/headless/ScreenRecorder.h"

#include "tavistel/backends/headless/HeadlessBackend.h"

#ifdef TAVISTEL_HAS_RECORDER
#include "tavistel/backends/headless/GifWriter.h"
#include "tavistel/backends/headless/PngFrames.h"
#endif

namespace tav {

// A rate of 0 is raised to 1, since FrameTimeUs divides by it.
ScreenRecorder::ScreenRecorder(HeadlessBackend& system, std::unique_ptr<FrameWriter> writer,
                               std::uint32_t framesPerSecond)
    : system_(system), writer_(std::move(writer)),
      framesPerSecond_(framesPerSecond == 0 ? 1 : framesPerSecond) {
    // The listener holds `this`, so it has to be removed before the recorder goes: by Finish, or
    // else by the destructor.
    system_.SetClockListener(
        [this](std::uint64_t fromUs, std::uint64_t toUs) { ClockMoves(fromUs, toUs); });
}

ScreenRecorder::~ScreenRecorder() {
    if (!finished_) system_.SetClockListener({});
}

std::uint64_t ScreenRecorder::FrameTimeUs(std::uint64_t frame) const {
    // Computed from the frame number each time, so rounding does not add up: at 30 a second,
    // frames 1, 2 and 3 fall at 33333, 66666 and 100000.
    return frame * 1'000'000 / framesPerSecond_;
}

void ScreenRecorder::ClockMoves(std::uint64_t /*fromUs*/, std::uint64_t toUs) {
    // Frames before `fromUs` were sampled by earlier moves; the screen has shown what it shows
    // now since then.
    while (FrameTimeUs(next_) < toUs) {
        // A frame due exactly at `toUs` waits, as the screen may still change at that moment. At
        // 10 a second, a first move from 0 to 250000 writes frames 0, 1 and 2, all with the same
        // picture.
        writer_->AddFrame(system_.Screen().Pixels());
        ++next_;
    }
}

bool ScreenRecorder::Finish() {
    if (finished_) return true;
    finished_ = true;
    system_.SetClockListener({});
    // The frame at the present moment shows the final screen.
    if (FrameTimeUs(next_) <= system_.ElapsedUs()) {
        writer_->AddFrame(system_.Screen().Pixels());
        ++next_;
    }
    return writer_->Finish();
}

std::unique_ptr<FrameWriter> MakeFrameWriter(const std::string& path, std::uint32_t framesPerSecond,
                                             std::string& error) {
    auto endsWith = [&path](std::string_view suffix) {
        // The name must be longer than the ending, so a bare ".gif" is refused.
        return path.size() > suffix.size() &&
               path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    const bool gif = endsWith(".gif");
    const bool png = endsWith(".png");
    if (!gif && !png) {
        error = "a recording is a .gif file or .png frames";
        return nullptr;
    }
#ifdef TAVISTEL_HAS_RECORDER
    if (gif) return std::make_unique<GifWriter>(path, framesPerSecond);
    return std::make_unique<PngFrames>(path.substr(0, path.size() - 4));
#else
    (void)framesPerSecond;
    error = "this build cannot record (it was made without giflib and libpng)";
    return nullptr;
#endif
}

} // namespace tav
