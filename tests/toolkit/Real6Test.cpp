#include "tavistel/toolkit/Real6.h"

#include "tavistel/platform/classes/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tav {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

TEST(Real6, KnownEncodings) {
    struct Case {
        long double value;
        Bytes bytes;
    } cases[] = {
        {1.0L, {0x81, 0, 0, 0, 0, 0}},     {0.5L, {0x80, 0, 0, 0, 0, 0}},
        {0.25L, {0x7F, 0, 0, 0, 0, 0}},    {0.0L, {0, 0, 0, 0, 0, 0}},
        {-1.0L, {0x81, 0, 0, 0, 0, 0x80}}, {1.5L, {0x81, 0, 0, 0, 0, 0x40}},
        {3.0L, {0x82, 0, 0, 0, 0, 0x40}},
    };
    for (const auto& c : cases) {
        Real6 r = Real6::FromExtended(c.value);
        EXPECT_EQ(r.Bytes(), c.bytes) << static_cast<double>(c.value);
        EXPECT_EQ(r.ToExtended(), c.value);
    }
}

TEST(Real6, RoundsTo40BitsWithHalvesAwayFromZero) {
    const long double ulp = std::ldexp(1.0L, -39); // one unit in the last place at 1.0
    struct Case {
        long double value;
        long double expected;
    } cases[] = {
        {1 + ulp / 2, 1 + ulp},        // exact half rounds up (away from zero)
        {1 + ulp * 1.5L, 1 + ulp * 2}, // a half above an odd unit also goes up
        {1 + ulp * 0.49L, 1.0L},       // below the half
        {-(1 + ulp / 2), -(1 + ulp)},  // away from zero for negatives too
        {2 - ulp / 2, 2.0L},           // carry into the exponent
    };
    for (const auto& c : cases)
        EXPECT_EQ(Real6::FromExtended(c.value).ToExtended(), c.expected)
            << static_cast<double>(c.value);

    // A quotient as the stage computes it: 1/3 keeps exactly 40 significant bits.
    long double third = Real6::FromExtended(1.0L / 3.0L).ToExtended();
    EXPECT_EQ(std::ldexp(third, 41), std::round(std::ldexp(1.0L / 3.0L, 41)));
}

TEST(Real6, DecodingIgnoresOtherBytesWhenExponentIsZeroAndRangeLimits) {
    EXPECT_EQ(Real6::FromBytes({0, 1, 2, 3, 4, 5}).ToExtended(), 0.0L);
    EXPECT_TRUE(Real6::FromExtended(std::ldexp(1.0L, -200)).IsZero());
    EXPECT_THROW(Real6::FromExtended(std::ldexp(1.0L, 200)), Exception);
    EXPECT_EQ(Real6::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).ToExtended(),
              std::ldexp(2.0L - std::ldexp(1.0L, -39), 126));
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        long double value;
        std::int64_t expected;
    } cases[] = {{2.5L, 2},    {3.5L, 4},    {-2.5L, -2}, {1.5L, 2},  {0.5L, 0},
                 {2.4999L, 2}, {2.5001L, 3}, {-0.4L, 0},  {-3.5L, -4}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << static_cast<double>(c.value);
}

} // namespace
} // namespace tav
