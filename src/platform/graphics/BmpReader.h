#pragma once
// Bitmap files, what LoadImage reads for the program: 1-, 4- and 8-bit pictures with a colour table,
// 24- and 32-bit pictures, rows stored bottom-up or top-down, uncompressed. Everything is checked
// against the size of the file; a file that does not fit is refused, never read past its end.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

namespace platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    // Bits per pixel of the file: 1, 4, 8, 24 or 32.
    int bitCount = 0;
    // One colour-table index per pixel for pictures of 8 bits or fewer (the palette numbers of the
    // program's 8-bit pictures), rows top-down; empty for 24- and 32-bit pictures.
    std::vector<uint8_t> indices;
    // Every pixel as 0x00RRGGBB, rows top-down; an index beyond the colour table reads as black.
    std::vector<uint32_t> pixels;
    // The colour table as the file gives it (red, green, blue; flags 0); the rest stays black.
    std::array<PALETTEENTRY, 256> colorTable{};
    int colorCount = 0;

    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t Index(int x, int y) const { return indices[static_cast<size_t>(y) * width + x]; }
};

// Pictures larger than this are refused: no bitmap of the program comes near it, and a damaged
// header must not ask for gigabytes.
constexpr int kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = 64ll * 1024 * 1024;

// Where the pixels of a bitmap file lie, once its header has been checked against the file's size:
// every row the layout names is inside the file.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool topDown = false;
    size_t offBits = 0;
    size_t stride = 0;
    std::array<PALETTEENTRY, 256> colorTable{};
    int colorCount = 0;
    // The colour table as 0x00RRGGBB; black beyond its end.
    std::array<uint32_t, 256> colors{};
};

bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout& out);
// Row y of the picture (rows top-down) of a file whose layout was read as 0x00RRGGBB pixels, and as
// colour-table indices when `indices` is given for a picture of 8 bits or fewer.
void DecodeBmpRow(const uint8_t* data, const BmpLayout& layout, int y, uint32_t* pixels, uint8_t* indices = nullptr);

// A bitmap file read whole, its pixels still as the file holds them.
struct BmpFile {
    std::vector<uint8_t> bytes;
    BmpLayout layout;

    void DecodeRow(int y, uint32_t* pixels) const { DecodeBmpRow(bytes.data(), layout, y, pixels); }
};

bool ReadBmp(const uint8_t* data, size_t size, Bitmap& out);
// Reads a stored (Windows-style) path; false when the file is missing, unreadable or damaged.
bool LoadBmpFile(std::string_view storedPath, Bitmap& out);
// The same checks and the same reading of the file, without decoding its pixels.
bool LoadBmpFile(std::string_view storedPath, BmpFile& out);
// The calling thread's own bitmap file, for pictures read one after the other into the same memory
// (it stays the thread's until the thread ends): what a load put there is good until its next load.
BmpFile& ThreadBmpFile();

}  // namespace platform
