// The toolkit's 6-byte real number, as its streams store delays and as the stage carries
// perspective scale factors: byte 0 is the biased exponent (0 means zero), bytes 1-5 a 40-bit
// little-endian word holding the sign in its top bit and a 39-bit fraction below it.
// value = (-1)^sign * (1 + fraction / 2^39) * 2^(exponent - 129).
#pragma once

#include <array>
#include <cstdint>

namespace tav {

class TStream;

class Real6 {
public:
    Real6() = default; // zero
    // Rounds to 40 significant bits, an exact half away from zero. Magnitudes below the
    // smallest Real6 become zero; above the largest one they fail with EOverflow.
    static Real6 FromExtended(long double value);
    // The value whose six stored bytes are these.
    static Real6 FromBytes(const std::array<std::uint8_t, 6>& bytes) { return Real6(bytes); }

    // Exact: every Real6 is representable in the x87 extended format (and in double).
    long double ToExtended() const;
    // The six stored bytes.
    const std::array<std::uint8_t, 6>& Bytes() const { return bytes_; }
    // Whether the value is zero (exponent byte 0).
    bool IsZero() const { return bytes_[0] == 0; }

    // The six bytes, as streams store them.
    void Read(TStream& stream);
    void Write(TStream& stream) const;

    friend bool operator==(const Real6& a, const Real6& b) = default;

private:
    explicit Real6(const std::array<std::uint8_t, 6>& bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 6> bytes_{};
};

// Round to the nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), as the toolkit rounds scaled sizes and delays.
std::int64_t RoundHalfEven(long double value);

} // namespace tav
