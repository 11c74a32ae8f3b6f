#include "support/MathConst.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

}  // namespace
