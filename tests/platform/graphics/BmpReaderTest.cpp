/*
 * Feeds the BMP reader sound and damaged files and compares what comes back. Sound ones go from a
 * BmpSpec through MakeBmp to ReadBmp, and the spec that made the bytes is also the expected
 * answer. The refusal tests start from a sound file and change one thing, its length or one header
 * field, so that a refusal can be pinned on that change. The last test goes through LoadBmpFile
 * and the disk instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BmpFixture.h"
#include "TestSupport.h"
#include "platform/graphics/BmpReader.h"

using namespace testing_support;
using platform::Bitmap;
using platform::ReadBmp;

namespace {

struct ReadCase {
    const char* name;
    BmpSpec spec;
};

// Each spec is read back exactly: sizes, indices, colours; odd widths exercise the row padding.
const ReadCase kReadCases[] = {
    {"1bit_bottom_up", {9, 2, 1, {0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}, {0x000000, 0xFFFFFF}}},
    {"4bit_top_down", {5, 2, 4, {0, 1, 2, 3, 15, 15, 3, 2, 1, 0}, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, true}},
    {"8bit_indices_kept", {3, 3, 8, {0, 1, 2, 200, 255, 1, 2, 0, 7}, {0xFF00FF, 0x00FF00, 0x0000FF}}},
    {"24bit_odd_width", {3, 2, 24, {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}, {}}},
    {"24bit_top_down", {2, 2, 24, {0x112233, 0x445566, 0x778899, 0xAABBCC}, {}, true}},
    {"32bit", {2, 3, 32, {0x000001, 0x000100, 0x010000, 0xFFFFFF, 0x808080, 0x00FF00}, {}}},
};

class BmpReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpReadTest, ReadsEveryPixelExactly) {
    const BmpSpec& s = GetParam().spec;
    std::vector<uint8_t> bytes = MakeBmp(s);
    Bitmap bmp;
    ASSERT_TRUE(ReadBmp(bytes.data(), bytes.size(), bmp));
    EXPECT_EQ(bmp.width, s.width);
    EXPECT_EQ(bmp.height, s.height);
    EXPECT_EQ(bmp.bitCount, s.bitCount);
    EXPECT_EQ(bmp.colorCount, static_cast<int>(s.bitCount <= 8 ? s.colors.size() : 0));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // The spec lists its rows in the order of y whichever way the file stores them, so one
            // index serves both: in 1bit_bottom_up, pixel (0,1) is entry 1 * 9 + 0 = 9.
            uint32_t v = s.pixels[static_cast<size_t>(y) * s.width + x];
            if (s.bitCount <= 8) {
                // Index gives the stored number even without a table entry for it: in
                // 8bit_indices_kept, 200 stays 200 though there are three colours, and Pixel gives
                // 0 there.
                EXPECT_EQ(bmp.Index(x, y), v) << x << "," << y;
                // An index beyond the colour table reads as black.
                EXPECT_EQ(bmp.Pixel(x, y), v < s.colors.size() ? s.colors[v] : 0u) << x << "," << y;
            } else {
                EXPECT_EQ(bmp.Pixel(x, y), v) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> Sample8() { return MakeBmp({4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {0x111111, 0x222222}}); }

// Writes v low byte first, as BMP headers store numbers: 100000 (0x186A0) becomes A0 86 01 00. The
// caller must leave four bytes from `at` on.
void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(BmpReaderTest, EveryShortenedFileIsRefused) {
    for (const auto& bytes : {Sample8(), MakeBmp({3, 2, 24, {1, 2, 3, 4, 5, 6}, {}})}) {
        // Starts at 0, where the vector is empty and data() may be null, and stops one byte short
        // of the whole file.
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, so that a read past the end is caught by the sanitizers.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            Bitmap bmp;
            EXPECT_FALSE(ReadBmp(cut.data(), cut.size(), bmp)) << "length " << n;
        }
    }
}

TEST(BmpReaderTest, DamagedHeadersAreRefused) {
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // bytes written: 2 or 4
    };
    // The limits are met from both sides: 257 colours is one more than 8 bits can index, while 255
    // is allowed by the depth but needs 1020 bytes of table, which this small file lacks. Height
    // 0x80000000 is the one negative value whose sign cannot be turned in 32 bits. Width 100000
    // asks for 200000 bytes in two rows.
    const Damage damages[] = {
        {"magic", 0, 'X', 2},
        {"info size", 14, 64, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFF, 4},
        {"zero height", 22, 0, 4},
        {"smallest height", 22, 0x80000000, 4},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 16, 2},
        {"RLE8", 30, 1, 4},
        {"more colours than the depth has", 46, 257, 4},
        {"colour table past the end", 46, 255, 4},
        {"pixels past the end", 10, 0x10000, 4},
        {"pixels inside the header", 10, 20, 4},
        {"huge picture", 18, 100000, 4},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = Sample8();
        if (d.width == 2) {
            bytes[d.at] = static_cast<uint8_t>(d.value);
            bytes[d.at + 1] = static_cast<uint8_t>(d.value >> 8);
        } else {
            Patch32(bytes, d.at, d.value);
        }
        Bitmap bmp;
        // A marker that no header here gives as its width, so it survives only if the reader did
        // not store one.
        bmp.width = 77;
        EXPECT_FALSE(ReadBmp(bytes.data(), bytes.size(), bmp)) << d.what;
        EXPECT_EQ(bmp.width, 77) << "a refused file leaves the output untouched: " << d.what;
    }
}

TEST(BmpReaderTest, LoadsStoredPathsAndRefusesMissingFiles) {
    TempFolder folder;
    WriteBmp("bmp\\Pic.bmp", {2, 1, 24, {0x123456, 0x654321}, {}});
    Bitmap bmp;
    ASSERT_TRUE(platform::LoadBmpFile("BMP\\pic.BMP", bmp)) << "names are found without regard to case";
    EXPECT_EQ(bmp.Pixel(1, 0), 0x654321u);
    EXPECT_FALSE(platform::LoadBmpFile("bmp\\none.bmp", bmp));
    EXPECT_FALSE(platform::LoadBmpFile("", bmp));
    EXPECT_FALSE(platform::LoadBmpFile("bmp", bmp)) << "a folder is not a bitmap";
}
