/*
 * Stores frames as 8-bit RGB PNG files, reads them back and compares a frame with a stored one.
 * libpng reports an error by jumping back to the setjmp point, where both functions free its
 * structures and return false. The comparison either checks against the golden file or, when the
 * environment asks for it, writes that file anew and skips.
 */
#include "FramePng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testing_support {
namespace {

// Closes the file on each way out, including the return after a libpng error. It is made before
// the setjmp point, so the jump does not pass over it.
struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

bool WriteFramePng(const std::filesystem::path& path, const platform::Frame& frame) {
    // Checked before the file is opened, because opening for writing would already empty an
    // existing one.
    if (frame.width <= 0 || frame.height <= 0) return false;
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp needs a valid png structure, so a failed creation is caught first by the null info.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            uint32_t p = frame.At(x, y);
            // The pixel 0x00FF8040 becomes the bytes FF, 80, 40. The top byte is not stored and
            // comes back as 0 when read.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadFramePng(const std::filesystem::path& path, platform::Frame& frame) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // Other formats are refused, not converted: the row buffer below holds exactly three bytes per
    // pixel.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The caller's frame is left alone until here; an error while reading rows leaves it partly
    // filled.
    frame.width = static_cast<int>(png_get_image_width(png, info));
    frame.height = static_cast<int>(png_get_image_height(png, info));
    frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
    for (int y = 0; y < frame.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < frame.width; ++x)
            frame.pixels[static_cast<size_t>(y) * frame.width + x] =
                uint32_t{row[x * 3]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void ExpectMatchesGolden(const platform::Frame& frame, const std::string& name) {
    const std::string golden = std::string(TEST_FIXTURES_DIR) + "/" + name + ".png";
    // Only a value that starts with '1' writes the file. The assertions and the skip return from
    // this function alone, so the calling test runs on after them.
    if (const char* write = std::getenv("RT_WRITE_GOLDEN"); write && *write == '1') {
        ASSERT_TRUE(WriteFramePng(golden, frame));
        GTEST_SKIP() << "wrote " << golden;
    }
    platform::Frame expect;
    ASSERT_TRUE(ReadFramePng(golden, expect)) << golden;
    ASSERT_EQ(expect.width, frame.width);
    ASSERT_EQ(expect.height, frame.height);
    // Counting goes on past the fifth mismatch, but only five are described: 200 wrong pixels give
    // five messages and a final count of 200.
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) != expect.At(x, y) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << frame.At(x, y) << " instead of "
                              << expect.At(x, y);
    EXPECT_EQ(differing, 0) << golden;
}

}  // namespace testing_support
