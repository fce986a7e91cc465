// The headless backend's time: a microsecond count that moves only when told, and the tick
// counter read from it, either in the system's 64-per-second steps or in exact milliseconds.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>

namespace tav {

enum class TickMode {
    Steps64Hz, // the counter moves every 15.625 ms, by 15 or 16, as Windows' counter does
    ExactMs,   // the counter moves every millisecond
};

class VirtualClock {
public:
    VirtualClock(DWORD startTick, TickMode mode) : startTick_(startTick), mode_(mode) {}

    std::uint64_t NowUs() const { return elapsedUs_; }
    // Never backwards: an earlier time leaves the clock where it is.
    void MoveTo(std::uint64_t us) {
        if (us > elapsedUs_) elapsedUs_ = us;
    }
    void Advance(std::uint64_t us) { elapsedUs_ += us; }
    // The wrapping 32-bit tick count.
    DWORD Tick() const;

private:
    DWORD startTick_;
    TickMode mode_;
    std::uint64_t elapsedUs_ = 0;
};

} // namespace tav
