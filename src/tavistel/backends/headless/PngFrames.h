// Numbered PNG files, one per frame: BASE-00000.png, BASE-00001.png, ...
#pragma once

#include "tavistel/backends/headless/ScreenRecorder.h"

#include <cstdint>
#include <string>

namespace tav {

class PngFrames : public FrameWriter {
public:
    // `base` is the path without the number and the extension.
    explicit PngFrames(std::string base) : base_(std::move(base)) {}

    void AddFrame(const PixelBuffer& screen) override;
    bool Finish() override { return !failed_; }

    // The file of frame `index`.
    std::string FramePath(std::uint64_t index) const;

private:
    std::string base_;
    std::uint64_t next_ = 0;
    bool failed_ = false;
};

// Writes `pixels` as an RGB PNG file; false when it cannot.
bool WritePng(const PixelBuffer& pixels, const std::string& path);

} // namespace tav
