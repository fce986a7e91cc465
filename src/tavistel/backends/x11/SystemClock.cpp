#include "tavistel/backends/x11/SystemClock.h"

#include <ctime>

namespace tav {

namespace {

constexpr std::uint64_t kStepUs = 15625; // 1/64 s

} // namespace

std::uint64_t MonotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

DWORD TickAt(std::uint64_t monotonicUs) {
    return static_cast<DWORD>(monotonicUs / kStepUs * kStepUs / 1000);
}

std::uint32_t LocalTimeOfDayMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<std::uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) *
                                      1000) +
           static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

} // namespace tav
