#pragma once
// Bitmap files, what LoadImage reads for the program: 1-, 4- and 8-bit pictures with a colour table,
// 24- and 32-bit pictures, rows stored bottom-up or top-down, uncompressed. Everything is checked
// against the size of the file; a file that does not fit is refused, never read past its end.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/GraphicsTypes.h"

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

bool ReadBmp(const uint8_t* data, size_t size, Bitmap& out);
// Reads a stored (Windows-style) path; false when the file is missing, unreadable or damaged.
bool LoadBmpFile(std::string_view storedPath, Bitmap& out);

}  // namespace platform
