// Time as the X11 backend tells it: a monotonic microsecond clock for timers and waiting, the
// millisecond tick counter read from it in the 64-per-second steps of the Windows counter, and
// the local time of day.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>

namespace tav {

// CLOCK_MONOTONIC in microseconds.
std::uint64_t MonotonicUs();
// The tick count at `monotonicUs`: whole 15.625 ms steps, in milliseconds, wrapping at 32 bits.
DWORD TickAt(std::uint64_t monotonicUs);
// Milliseconds since local midnight.
std::uint32_t LocalTimeOfDayMs();

} // namespace tav
