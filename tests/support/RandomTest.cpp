#include <gtest/gtest.h>

#include <cstdint>

#include "support/Random.h"

TEST(RandomTest, GeneratorMatchesTheOriginalRuntime) {
    CrtSrand(1);
    EXPECT_EQ(CrtRand(), 41);
    EXPECT_EQ(CrtRand(), 18467);
    EXPECT_EQ(CrtRand(), 6334);
    EXPECT_EQ(CrtRand(), 26500);
}

TEST(RandomTest, RandRangeBounds) {
    CrtSrand(7);
    for (int i = 0; i < 200; ++i) {
        int v = RandRange(5, 2);
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
    }
    EXPECT_EQ(RandRange(3, 3), 3);
    // The full range spans 2^32 values: no division by zero, and the result stays in range.
    CrtSrand(1);
    EXPECT_EQ(RandRange(INT32_MIN, INT32_MAX), INT32_MIN + 41);
    // lo + r mod span, with the same draw as the original.
    CrtSrand(1);
    EXPECT_EQ(RandRange(10, 19), 10 + 41 % 10);
}
