#include "host/Random.h"

namespace tav {

std::int32_t TRandom::Random(std::int32_t range) {
    RandSeed = RandSeed * 0x08088405u + 1u;
    if (range <= 0) return 0;
    // The seed's high bits scaled to the range: uniform, and no modulo bias worth naming.
    return static_cast<std::int32_t>(
        (std::uint64_t{RandSeed} * static_cast<std::uint32_t>(range)) >> 32);
}

} // namespace tav
