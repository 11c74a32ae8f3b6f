#include "support/MathConst.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

uint64_t Bits(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(MathConstTest, Sqrt2HalfIsTheHalvedRoundedRoot) {
    EXPECT_EQ(Bits(dSqrt2Half), Bits(std::sqrt(2.0) / 2.0));
    // The reciprocal of the root rounds one unit lower; a diagonal move using it would drift from a
    // recorded replay.
    EXPECT_NE(Bits(dSqrt2Half), Bits(1.0 / std::sqrt(2.0)));
}

TEST(MathConstTest, TruncIntCutsTowardsZeroAndGivesTheIndefiniteValueOutOfRange) {
    const struct {
        double v;
        int32_t out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.9, INT32_MAX},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncInt(c.v), c.out) << c.v;
}

}  // namespace
