// How large the program draws on a high-density monitor: each of its pixels as a block of
// s x s of the monitor's, s a whole number so that every column and row of a picture stays as
// wide as every other.
#pragma once

#include <cstdint>

namespace tav {

// The monitor's density over 96 pixels per inch, rounded down, at least 1: 150 % stays 1.
std::int32_t PixelScale(std::int32_t PixelsPerInch);

} // namespace tav
