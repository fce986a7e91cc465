/*
 * Derives the tick count from the microsecond count, rounding down to a whole step before
 * converting to milliseconds.
 */
#include "tavistel/backends/headless/VirtualClock.h"

namespace tav {

namespace {

constexpr std::uint64_t kStepUs = 15625; // 1/64 s

} // namespace

DWORD VirtualClock::Tick() const {
    // In steps, 40000 us is cut to 31250 us, which reads as 31 ms.
    const std::uint64_t ms =
        mode_ == TickMode::ExactMs ? elapsedUs_ / 1000 : elapsedUs_ / kStepUs * kStepUs / 1000;
    return static_cast<DWORD>(startTick_ + static_cast<DWORD>(ms));
}

} // namespace tav
