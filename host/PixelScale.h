// How large the program draws on a high-density monitor. The run mode and the About dialog take
// the monitor's scale in quarters (125 %, 150 %, 175 % as Windows offers them): at a whole
// number each of their pixels is a block of s x s of the monitor's, so that every column and
// row of a picture stays as wide as every other; between whole numbers pictures are stretched
// smoothly. The preview's icon keeps to whole numbers.
#pragma once

#include <cstdint>

namespace tav {

// A scale factor of Quarters / 4 monitor pixels a side for each of the program's.
struct TPixelScale {
    std::int32_t Quarters = 4;

    bool Whole() const { return Quarters % 4 == 0; }
    // The whole number of a whole scale.
    std::int32_t Times() const { return Quarters / 4; }
    // A length of the program's pixels in the monitor's, and back, rounded down.
    std::int32_t ToMonitor(std::int32_t Length) const {
        return static_cast<std::int32_t>(std::int64_t{Length} * Quarters / 4);
    }
    std::int32_t FromMonitor(std::int32_t Length) const {
        return static_cast<std::int32_t>(std::int64_t{Length} * 4 / Quarters);
    }
    bool operator==(const TPixelScale&) const = default;
};

// The monitor's density over 96 pixels per inch, to the nearest quarter, at least 1: 120 dpi
// is 1.25, 144 dpi 1.5, 192 dpi 2.
TPixelScale DisplayScale(std::int32_t PixelsPerInch);

// The monitor's density over 96 pixels per inch, rounded down, at least 1: 150 % stays 1.
std::int32_t PixelScale(std::int32_t PixelsPerInch);

} // namespace tav
