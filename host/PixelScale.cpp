#include "host/PixelScale.h"

#include <algorithm>

namespace tav {

namespace {

// The density that the pictures and the layout were made for.
constexpr std::int32_t kDesignedPixelsPerInch = 96;

} // namespace

std::int32_t PixelScale(std::int32_t PixelsPerInch) {
    return std::max(PixelsPerInch / kDesignedPixelsPerInch, 1);
}

} // namespace tav
