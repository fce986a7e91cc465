// An animated GIF of equally long frames, written as they come. A frame equal to the one
// before only lengthens it; a changed frame is written as the rectangle that changed, its
// unchanged pixels transparent where the colour table has room, so a small animation on a
// still picture stays small. Colours: one global table from the first frame; a frame with
// colours outside it gets a table of its own, or a 3-3-2 table when it has more than 255.
#pragma once

#include "tavistel/backends/headless/ScreenRecorder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GifFileType;

namespace tav {

class GifWriter : public FrameWriter {
public:
    GifWriter(std::string path, std::uint32_t framesPerSecond);
    ~GifWriter() override;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void AddFrame(const PixelBuffer& screen) override;
    bool Finish() override;

private:
    struct Table;

    // Writes the pending frame, shown until frame `endFrame` begins.
    void Flush(std::uint64_t endFrame);
    // Opens the file with the global table made from the first frame.
    void Begin();
    // Writes `area` of the pending frame over what the GIF shows.
    void WriteFrame(const TRect& area, std::uint32_t delayCs);
    std::uint32_t CentisecondsAt(std::uint64_t frame) const;
    // Closes the file; false when there was none or it could not be finished.
    bool Close();
    void ReleaseFrameTable();

    std::string path_;
    std::uint32_t framesPerSecond_;
    GifFileType* gif_ = nullptr;
    bool failed_ = false;
    std::unique_ptr<Table> global_; // null before the first frame
    PixelBuffer shown_;             // what the GIF shows after the frames written so far
    PixelBuffer pending_;           // the frame that waits for its length
    bool hasPending_ = false;
    std::uint64_t pendingStart_ = 0; // the frame number at which it began
    std::uint64_t frames_ = 0;       // frames added
};

} // namespace tav
