// The frame rate that -fps shows, as XScreenSaver's display modes show theirs: the updates that
// reached the screen, counted over each second of the tick counter and read out at its end.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <string>

namespace tav {

class TFrameRate {
public:
    static constexpr DWORD kPeriodMs = 1000;

    explicit TFrameRate(DWORD Start) : since_(Start) {}

    // One update reached the screen.
    void Frame() { ++frames_; }
    // When the next reading is due.
    DWORD Due() const { return since_ + kPeriodMs; }
    // "FPS: 64.0": the updates a second since the last reading, to a tenth; the count then
    // starts again at Now.
    std::string Read(DWORD Now);

private:
    DWORD since_;
    std::uint32_t frames_ = 0;
};

} // namespace tav
