// Records the headless screen at a fixed rate of virtual time: frame k shows the screen as it
// stood at k / FramesPerSecond seconds. The backend's clock tells the recorder whenever it
// moves on; every frame time passed over is sampled from the screen as it was until then.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

class HeadlessBackend;

// Where the frames go: an animated picture, or one file per frame.
class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // One frame of 1 / FramesPerSecond seconds.
    virtual void AddFrame(const PixelBuffer& screen) = 0;
    // Writes what is still pending; false when a file could not be written.
    virtual bool Finish() = 0;
};

class ScreenRecorder {
public:
    // Starts sampling `system`'s screen; the recorder must outlive the recording.
    ScreenRecorder(HeadlessBackend& system, std::unique_ptr<FrameWriter> writer,
                   std::uint32_t framesPerSecond);
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    std::uint64_t FramesWritten() const { return next_; }
    // Stops sampling and finishes the writer; false when a file could not be written.
    bool Finish();

private:
    std::uint64_t FrameTimeUs(std::uint64_t frame) const;
    void ClockMoves(std::uint64_t fromUs, std::uint64_t toUs);

    HeadlessBackend& system_;
    std::unique_ptr<FrameWriter> writer_;
    std::uint32_t framesPerSecond_;
    std::uint64_t next_ = 0; // the next frame to sample
    bool finished_ = false;
};

// A writer for `path`: an animated GIF for a name ending in .gif, numbered PNG files
// (NAME-00000.png, NAME-00001.png, ...) for one ending in .png; null for any other name or
// when this build has no such writer. `error` then says why.
std::unique_ptr<FrameWriter> MakeFrameWriter(const std::string& path, std::uint32_t framesPerSecond,
                                             std::string& error);

} // namespace tav
