#include "host/PixelScale.h"

#include <algorithm>

namespace tav {

namespace {

// The density that the pictures and the layout were made for.
constexpr std::int32_t kDesignedPixelsPerInch = 96;

} // namespace

TPixelScale DisplayScale(std::int32_t PixelsPerInch) {
    const std::int64_t quarters =
        (std::int64_t{PixelsPerInch} * 4 + kDesignedPixelsPerInch / 2) / kDesignedPixelsPerInch;
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(quarters, 4, 4 * 1024))};
}

std::int32_t PixelScale(std::int32_t PixelsPerInch) {
    return std::max(PixelsPerInch / kDesignedPixelsPerInch, 1);
}

} // namespace tav
