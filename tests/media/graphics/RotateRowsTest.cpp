#include "media/graphics/RotateRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace rotate_rows_test {

using media::graphics::RotateKey;
using media::graphics::RotateRow32;
using media::graphics::RotateRowPixels;
using media::graphics::RotateRowWay;

uint32_t NextRotateRandom(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed;
}

// Rows of every length from 1 to 40 (whole groups of eight, partial ones, rows shorter than a group)
// at several angles, over a random image with about a third of its pixels keyed both ways (the
// transparent colour with any top byte, and alpha 0 with any colour), the row's first and last pixel
// keyed in half the rows: the gathered rows leave exactly the pixels of the one-at-a-time rows, and
// touch nothing beyond the row's end.
TEST(RotateRowsTest, GatheredRowsMatchThePixelByPixelRows) {
    if (media::graphics::WidestRotateRowWay() != RotateRowWay::Gather) GTEST_SKIP() << "no gather here";
    constexpr int kSize = 96, kGuard = 9;
    constexpr uint32_t kTransmit = 0x00FF00FF;
    uint32_t seed = 7;
    std::vector<uint32_t> image(kSize * kSize);
    for (uint32_t& p : image) {
        p = NextRotateRandom(seed);
        if (p % 3 == 0) p = (p & 0xFF000000u) | kTransmit;
        else if (p % 3 == 1) p &= 0x00FFFFFFu;
    }
    const uint8_t* origin = reinterpret_cast<const uint8_t*>(image.data() + (kSize / 2) * kSize + kSize / 2);
    int checked = 0;
    for (int degrees : {0, 30, 90, 137, 200, 315})
        for (RotateKey key : {RotateKey::None, RotateKey::Colour, RotateKey::Alpha})
            for (int n = 1; n <= 40; ++n) {
                const double t = degrees * 3.14159265358979 / 180;
                const int64_t ic = static_cast<int64_t>(1024 * std::cos(t)), is = static_cast<int64_t>(1024 * std::sin(t));
                // Start on an image pixel so that every one of the n steps stays within the image.
                const int64_t nx = -(ic * n) / 2 + 17, ny = -(is * n) / 2 - 5;
                const RotateRow32 row{origin, kSize, nx, ny, ic, is, n, key, kTransmit};
                if (n % 2 == 0 && key == RotateKey::Colour) {
                    // Keyed pixels at both ends of the row.
                    auto at = [&](int k) {
                        return (kSize / 2 + ((ny + k * is) >> 10)) * kSize + kSize / 2 + ((nx + k * ic) >> 10);
                    };
                    image[at(0)] = kTransmit;
                    image[at(n - 1)] = 0x80000000u | kTransmit;
                }
                std::vector<uint32_t> target(n + 2 * kGuard);
                for (uint32_t& p : target) p = NextRotateRandom(seed);
                std::vector<uint32_t> general = target, gathered = target;
                RotateRowPixels(row, reinterpret_cast<uint8_t*>(general.data() + kGuard), RotateRowWay::Scalar);
                RotateRowPixels(row, reinterpret_cast<uint8_t*>(gathered.data() + kGuard), RotateRowWay::Gather);
                ASSERT_EQ(gathered, general) << degrees << " degrees, key " << static_cast<int>(key) << ", n " << n;
                for (int i = 0; i < kGuard; ++i) {
                    ASSERT_EQ(general[i], target[i]);
                    ASSERT_EQ(general[kGuard + n + i], target[kGuard + n + i]);
                }
                ++checked;
            }
    EXPECT_EQ(checked, 6 * 3 * 40);
}

// The pixel-by-pixel row itself, worked by hand: a row of 3 at 0 degrees from image pixel (0, 0)
// copies pixels 0, 1 and 2 of the origin row, leaving a keyed one's target as it was.
TEST(RotateRowsTest, PixelByPixelRowCopiesAndKeys) {
    const uint32_t image[3] = {0x11223344u, 0xAA00FF00u, 0x00123456u};
    for (RotateKey key : {RotateKey::None, RotateKey::Colour, RotateKey::Alpha}) {
        uint32_t target[3] = {1, 2, 3};
        const RotateRow32 row{reinterpret_cast<const uint8_t*>(image), 3, 0, 0, 1024, 0, 3, key, 0x00FF00};
        RotateRowPixels(row, reinterpret_cast<uint8_t*>(target), RotateRowWay::Scalar);
        EXPECT_EQ(target[0], image[0]);
        EXPECT_EQ(target[1], key == RotateKey::Colour ? 2u : image[1]);
        EXPECT_EQ(target[2], key == RotateKey::Alpha ? 3u : image[2]);
    }
}

}  // namespace rotate_rows_test
