// The program's pseudo-random generator: a 32-bit linear congruential generator, seeded once
// at start-up, drawing uniformly from a range.
#pragma once

#include <cstdint>

namespace tav {

class TRandom {
public:
    void Randomize(std::uint32_t seed) { RandSeed = seed; }
    // 0 <= result < range; 0 for a range of 0 or less.
    std::int32_t Random(std::int32_t range);

    std::uint32_t RandSeed = 0;
};

} // namespace tav
