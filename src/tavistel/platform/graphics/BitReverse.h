// Bit order of monochrome rows: BMP files keep the leftmost pixel in a byte's top bit, memory
// keeps it in the lowest bit.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

inline constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (unsigned b = 0; b < 8; ++b) r |= ((i >> b) & 1) << (7 - b);
        table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

} // namespace tav
