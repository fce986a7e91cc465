// Random numbers, pixels and picks for the raster tests: seeded, so a failure comes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace tav {

class TRandom {
public:
    explicit TRandom(unsigned Seed) : engine_(Seed) {}
    int Between(int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(engine_);
    }
    bool Chance(int Percent) { return Between(1, 100) <= Percent; }
    std::uint32_t Pixel() {
        return std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(engine_);
    }
    std::uint64_t Word() { return std::uniform_int_distribution<std::uint64_t>()(engine_); }
    template <typename T, std::size_t N>
    T Pick(const T (&Items)[N]) {
        return Items[static_cast<std::size_t>(Between(0, static_cast<int>(N) - 1))];
    }

private:
    std::mt19937 engine_;
};

} // namespace tav
