#include "tavistel/toolkit/Real6.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Streams.h"

#include <cmath>

namespace tav {

namespace {

constexpr int kExponentBias = 129;
// A 40-bit significand has its leading 1 at bit 39; the stored word keeps the sign there.
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 39;

} // namespace

Real6 Real6::FromExtended(long double value) {
    if (value == 0 || std::isnan(value)) return Real6();
    bool negative = std::signbit(value);
    int binaryExponent = 0;
    // frexp gives a mantissa in [0.5, 1); scaled by 2^40 it holds 40 integer bits, and the
    // extended format's 64-bit mantissa keeps the bits below them for the rounding.
    long double mantissa = std::frexp(std::fabs(value), &binaryExponent);
    long double scaled = std::ldexp(mantissa, 40);
    auto significand = static_cast<std::uint64_t>(std::floor(scaled + 0.5L));
    int exponent = binaryExponent - 1 + kExponentBias;
    if (significand == (kHiddenBit << 1)) { // rounding carried into a new bit
        significand = kHiddenBit;
        ++exponent;
    }
    if (exponent < 1) return Real6();
    if (exponent > 255 || std::isinf(value)) throw Exception("Floating point overflow");

    std::uint64_t word = (significand - kHiddenBit) | (negative ? kSignBit : 0);
    std::array<std::uint8_t, 6> bytes{};
    bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    return Real6(bytes);
}

long double Real6::ToExtended() const {
    if (bytes_[0] == 0) return 0;
    std::uint64_t word = 0;
    for (int i = 4; i >= 0; --i) word = (word << 8) | bytes_[1 + i];
    std::uint64_t fraction = word & (kSignBit - 1);
    long double magnitude =
        std::ldexp(static_cast<long double>(kHiddenBit | fraction), bytes_[0] - kExponentBias - 39);
    return (word & kSignBit) ? -magnitude : magnitude;
}

void Real6::Read(TStream& stream) {
    stream.ReadBuffer(bytes_.data(), 6);
}

void Real6::Write(TStream& stream) const {
    stream.WriteBuffer(bytes_.data(), 6);
}

std::int64_t RoundHalfEven(long double value) {
    long double down = std::floor(value);
    long double rest = value - down;
    auto result = static_cast<std::int64_t>(down);
    if (rest > 0.5L || (rest == 0.5L && (result & 1) != 0)) ++result;
    return result;
}

} // namespace tav
