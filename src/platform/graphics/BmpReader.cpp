/*
 * Checks uncompressed BMP data held in memory and decodes it to 0x00RRGGBB pixels, plus palette
 * indices for 1, 4 and 8 bits. ReadBmpLayout does the checking and records where the rows lie;
 * DecodeBmpRow then trusts that layout and does no bounds checks of its own. A caller can load a
 * file as bytes with its layout and decode single rows, or have ReadBmp decode the whole picture
 * into a Bitmap.
 */
#include "platform/graphics/BmpReader.h"

#include <cstdio>
#include <cstring>

#include "platform/files/HostPath.h"

namespace platform {
namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is widened first, since shifting a value of 0x80 or more by 24 would overflow a
// signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// The info headers of version 3, 4 and 5 share their first 40 bytes; the later ones only add
// colour-space data that the program ignores.
bool KnownInfoSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// 32-bit pictures may name their channel masks; only the layout of a plain 32-bit picture is read.
bool PlainMasks(const uint8_t* data, size_t size, uint32_t infoSize) {
    // The masks start at byte 54 either way: after a 40-byte header as three separate values, or
    // inside a longer header. Only the first case needs its own size check up to byte 66, as the
    // caller has already checked that the header fits.
    size_t at = 14 + 40;
    if (infoSize == 40) {
        if (size < at + 12) return false;
    } else if (infoSize < 52) {
        return false;
    }
    return U32(data + at) == 0x00FF0000 && U32(data + at + 4) == 0x0000FF00 && U32(data + at + 8) == 0x000000FF;
}

}  // namespace

// Returns false at the first rule broken and writes out only at the end, so a refused picture
// leaves it unchanged.
bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout& out) {
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t offBits = U32(data + 10);
    const uint8_t* info = data + 14;
    uint32_t infoSize = U32(info);
    if (!KnownInfoSize(infoSize) || 14ull + infoSize > size) return false;
    int32_t width = S32(info + 4);
    int32_t rawHeight = S32(info + 8);
    uint32_t planes = U16(info + 12);
    uint32_t bitCount = U16(info + 14);
    uint32_t compression = U32(info + 16);
    uint32_t clrUsed = U32(info + 32);

    // A negative height marks rows stored top to bottom. INT32_MIN is refused because its positive
    // counterpart does not fit in an int.
    if (planes != 1 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return false;
    bool topDown = rawHeight < 0;
    int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || int64_t{width} * height > kMaxBitmapPixels) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
    if (compression == BI_BITFIELDS) {
        if (bitCount != 32 || !PlainMasks(data, size, infoSize)) return false;
    } else if (compression != BI_RGB) {
        return false;
    }

    BmpLayout layout;
    layout.width = width;
    layout.height = static_cast<int>(height);
    layout.bitCount = static_cast<int>(bitCount);
    layout.topDown = topDown;
    if (bitCount <= 8) {
        uint32_t maxColors = 1u << bitCount;
        // Zero colours used means a full table, for example 16 entries at 4 bits.
        uint32_t count = clrUsed == 0 ? maxColors : clrUsed;
        if (count > maxColors) return false;
        size_t tableAt = 14 + infoSize + (compression == BI_BITFIELDS && infoSize == 40 ? 12 : 0);
        if (tableAt + count * 4ull > size) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* q = data + tableAt + i * 4;
            // Table entries are stored blue, green, red, then a byte that is ignored.
            layout.colorTable[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
            layout.colors[i] = uint32_t{q[2]} << 16 | q[1] << 8 | q[0];
        }
        layout.colorCount = static_cast<int>(count);
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes. The 64-bit arithmetic keeps the end-of-data check below from
    // wrapping.
    uint64_t stride = ((uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32) * 4;
    if (offBits < 14 + infoSize || offBits + stride * height > size) return false;
    layout.offBits = offBits;
    layout.stride = static_cast<size_t>(stride);
    out = layout;
    return true;
}

// Here y counts from the top of the picture and must lie in 0 to height - 1; data must be the
// bytes the layout was read from. indices may be null and is left untouched for 24 and 32 bits.
void DecodeBmpRow(const uint8_t* data, const BmpLayout& l, int y, uint32_t* pixels, uint8_t* indices) {
    // In a bottom-up picture of height 4, y = 0 is file row 3.
    const int fileRow = l.topDown ? y : l.height - 1 - y;
    const uint8_t* row = data + l.offBits + l.stride * static_cast<size_t>(fileRow);
    switch (l.bitCount) {
    case 32:
        for (int x = 0; x < l.width; ++x, row += 4) pixels[x] = uint32_t{row[2]} << 16 | row[1] << 8 | row[0];
        return;
    case 24:
        for (int x = 0; x < l.width; ++x, row += 3) pixels[x] = uint32_t{row[2]} << 16 | row[1] << 8 | row[0];
        return;
    case 8:
        for (int x = 0; x < l.width; ++x) pixels[x] = l.colors[row[x]];
        if (indices) std::memcpy(indices, row, static_cast<size_t>(l.width));
        return;
    default: break;
    }
    const uint32_t bits = static_cast<uint32_t>(l.bitCount), mask = (1u << bits) - 1;
    for (int x = 0; x < l.width; ++x) {
        const uint32_t bitPos = static_cast<uint32_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, the low half.
        const auto index = static_cast<uint8_t>((row[bitPos / 8] >> (8 - bits - bitPos % 8)) & mask);
        if (indices) indices[x] = index;
        pixels[x] = l.colors[index];
    }
}

bool ReadBmp(const uint8_t* data, size_t size, Bitmap& out) {
    BmpLayout l;
    if (!ReadBmpLayout(data, size, l)) return false;
    // Built aside and moved at the end, so out keeps its old picture when the data is refused.
    Bitmap bmp;
    bmp.width = l.width;
    bmp.height = l.height;
    bmp.bitCount = l.bitCount;
    bmp.colorTable = l.colorTable;
    bmp.colorCount = l.colorCount;
    const size_t n = static_cast<size_t>(l.width) * l.height;
    bmp.pixels.resize(n);
    if (l.bitCount <= 8) bmp.indices.resize(n);
    for (int y = 0; y < l.height; ++y) {
        const size_t at = static_cast<size_t>(y) * l.width;
        DecodeBmpRow(data, l, y, bmp.pixels.data() + at, l.bitCount <= 8 ? bmp.indices.data() + at : nullptr);
    }
    out = std::move(bmp);
    return true;
}

bool LoadBmpFile(std::string_view storedPath, BmpFile& out) {
    if (storedPath.empty()) return false;
    // No acceptable picture is larger than this.
    const size_t limit = static_cast<size_t>(kMaxBitmapPixels) * 4 + 65536;
    return ReadWholeFile(storedPath, out.bytes, limit) && ReadBmpLayout(out.bytes.data(), out.bytes.size(), out.layout);
}

// One buffer per thread needs no lock, but the next load into it on the same thread replaces its
// contents, and the reference must not outlive the thread.
BmpFile& ThreadBmpFile() {
    static thread_local BmpFile file;
    return file;
}

bool LoadBmpFile(std::string_view storedPath, Bitmap& out) {
    BmpFile file;
    if (!LoadBmpFile(storedPath, file)) return false;
    return ReadBmp(file.bytes.data(), file.bytes.size(), out);
}

}  // namespace platform
