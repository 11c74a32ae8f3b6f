// Reads arbitrary bytes as a bitmap file, from memory and from a file in the run's working folder:
// every header field, colour-table size, row layout and data offset checked against the file. No input
// may crash, hang or allocate beyond the size limits; a picture that comes out has a colour (and, up to
// 8 bits, an index) for each pixel, and both reads give the same picture.
#include <cstdint>

#include "FuzzInput.h"
#include "platform/graphics/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Bitmap bmp;
    const bool read = platform::ReadBmp(data, size, bmp);
    const cFuzzInputFile file("fuzz_bitmap", ".bmp", data, size);
    if (!file.Ok()) return 0;
    platform::Bitmap loaded;
    if (platform::LoadBmpFile(file.Path(), loaded) != read) __builtin_trap();
    if (!read) return 0;
    const size_t pixels = static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height);
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.pixels.size() != pixels) __builtin_trap();
    if (bmp.indices.size() != (bmp.bitCount <= 8 ? pixels : 0)) __builtin_trap();
    if (bmp.colorCount < 0 || bmp.colorCount > (bmp.bitCount <= 8 ? 1 << bmp.bitCount : 0)) __builtin_trap();
    if (loaded.pixels != bmp.pixels || loaded.indices != bmp.indices) __builtin_trap();
    return 0;
}
