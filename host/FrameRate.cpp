#include "host/FrameRate.h"

namespace tav {

std::string TFrameRate::Read(DWORD Now) {
    // The tick counter wraps; the difference does not.
    const std::uint64_t elapsed = static_cast<DWORD>(Now - since_);
    const std::uint64_t tenths =
        elapsed == 0 ? 0 : (frames_ * std::uint64_t{10000} + elapsed / 2) / elapsed;
    since_ = Now;
    frames_ = 0;
    return "FPS: " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace tav
