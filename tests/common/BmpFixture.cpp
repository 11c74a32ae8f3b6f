/*
 * Builds a bitmap as bytes in memory: a 14-byte file header, a 40-byte info header, the colour
 * table and the padded pixel rows, with numbers little-endian. The buffer is sized and zeroed
 * first and fields are put at fixed offsets, so one that is not written stays 0. Writing to disk
 * uses the same bytes.
 */
#include "BmpFixture.h"

#include "TestSupport.h"
#include "platform/files/HostPath.h"

namespace testing_support {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    size_t colors = s.bitCount <= 8 ? s.colors.size() : 0;
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes.
    size_t stride = ((static_cast<size_t>(s.width) * s.bitCount + 31) / 32) * 4;
    size_t offBits = 14 + 40 + colors * 4;
    std::vector<uint8_t> b(offBits + stride * s.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offBits));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(s.width));
    Put32(b, 22, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(s.bitCount));
    Put32(b, 34, static_cast<uint32_t>(stride * s.height));
    Put32(b, 46, static_cast<uint32_t>(colors));
    for (size_t i = 0; i < colors; ++i) Put32(b, 54 + i * 4, s.colors[i]);
    for (int y = 0; y < s.height; ++y) {
        size_t row = offBits + stride * (s.topDown ? y : s.height - 1 - y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t v = s.pixels[static_cast<size_t>(y) * s.width + x];
            if (s.bitCount <= 8) {
                size_t bit = static_cast<size_t>(x) * s.bitCount;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 1 starts at bit 4, so
                // its shift is 0. An index must fit the bit count, or it spills into its
                // neighbour.
                int shift = 8 - s.bitCount - static_cast<int>(bit % 8);
                b[row + bit / 8] |= static_cast<uint8_t>(v << shift);
            } else {
                size_t at = row + static_cast<size_t>(x) * (s.bitCount / 8);
                b[at] = v & 0xFF;
                b[at + 1] = (v >> 8) & 0xFF;
                b[at + 2] = (v >> 16) & 0xFF;
            }
        }
    }
    return b;
}

void WriteBmp(const std::string& storedPath, const BmpSpec& spec) {
    WriteBytes(platform::ToHostPath(storedPath), MakeBmp(spec));
}

}  // namespace testing_support
