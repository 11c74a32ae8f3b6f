#pragma once
// Small bitmap files made in memory for tests: the bytes of a BMP file as the Windows tools write it.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct BmpSpec {
    int width = 0;
    int height = 0;
    // 1, 4, 8, 24 or 32.
    int bitCount = 24;
    // Rows top-down: colour-table indices for 8 bits or fewer, else 0x00RRGGBB.
    std::vector<uint32_t> pixels;
    // 0x00RRGGBB entries of the colour table (bit counts up to 8).
    std::vector<uint32_t> colors;
    // Stores rows top-down (negative height) instead of bottom-up.
    bool topDown = false;
};

std::vector<uint8_t> MakeBmp(const BmpSpec& spec);
// Writes the bitmap to a stored path relative to the working folder ("bmp\\a.bmp").
void WriteBmp(const std::string& storedPath, const BmpSpec& spec);

}  // namespace testing_support
