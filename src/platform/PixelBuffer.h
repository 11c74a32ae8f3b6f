#pragma once
// Pixels in memory, shared by both software display devices and the presenter. A buffer is rows of
// `pitch` bytes; a pixel is 1, 2, 3 or 4 bytes in the little-endian order of the format it holds.
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// Where each colour channel lies in a 16- or 32-bit pixel: the lowest bit of the channel and its
// largest value (0 for a channel the format does not have).
struct ChannelLayout {
    int shiftR = 0, shiftG = 0, shiftB = 0, shiftA = 0;
    int maxR = 0, maxG = 0, maxB = 0, maxA = 0;
};

constexpr ChannelLayout kLayoutA8R8G8B8{16, 8, 0, 24, 255, 255, 255, 255};
constexpr ChannelLayout kLayoutX8R8G8B8{16, 8, 0, 24, 255, 255, 255, 0};
constexpr ChannelLayout kLayoutA1R5G5B5{10, 5, 0, 15, 31, 31, 31, 1};
constexpr ChannelLayout kLayoutX1R5G5B5{10, 5, 0, 15, 31, 31, 31, 0};
constexpr ChannelLayout kLayoutR5G6B5{11, 5, 0, 16, 31, 63, 31, 0};

// The one conversion between 8-bit channels and narrower ones that the display devices use
// (texture loading, clears, blending into 16-bit targets, presenting): round to the nearest step,
// so that packing an expanded value gives it back and a 1-bit alpha turns on from 128.
constexpr uint32_t PackChannel(uint32_t c8, uint32_t max) { return max == 255 ? c8 : (c8 * max + 127) / 255; }
constexpr uint32_t ExpandChannel(uint32_t v, uint32_t max) { return max == 255 ? v : (v * 255 + max / 2) / max; }

// An 8-bit-per-channel colour 0xAARRGGBB in a layout; a layout without alpha drops it.
inline uint32_t PackArgb(uint32_t argb, const ChannelLayout& l) {
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t v = PackChannel(r, l.maxR) << l.shiftR | PackChannel(g, l.maxG) << l.shiftG |
                 PackChannel(b, l.maxB) << l.shiftB;
    if (l.maxA) v |= PackChannel(a, l.maxA) << l.shiftA;
    return v;
}

// The colour of a pixel as 0xAARRGGBB; a layout without alpha reads as opaque.
inline uint32_t ExpandArgb(uint32_t v, const ChannelLayout& l) {
    uint32_t r = ExpandChannel((v >> l.shiftR) & l.maxR, l.maxR);
    uint32_t g = ExpandChannel((v >> l.shiftG) & l.maxG, l.maxG);
    uint32_t b = ExpandChannel((v >> l.shiftB) & l.maxB, l.maxB);
    uint32_t a = l.maxA ? ExpandChannel((v >> l.shiftA) & l.maxA, l.maxA) : 255;
    return a << 24 | r << 16 | g << 8 | b;
}

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, int bytesPerPixel) { Reset(width, height, bytesPerPixel); }

    // Rows are padded to 4 bytes, as the devices' locks report them.
    void Reset(int width, int height, int bytesPerPixel) {
        width_ = width;
        height_ = height;
        bytesPerPixel_ = bytesPerPixel;
        pitch_ = (width * bytesPerPixel + 3) & ~3;
        bytes_.assign(static_cast<size_t>(pitch_) * height, 0);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    int Pitch() const { return pitch_; }
    uint8_t* Bits() { return bytes_.data(); }
    const uint8_t* Bits() const { return bytes_.data(); }
    uint8_t* Row(int y) { return bytes_.data() + static_cast<size_t>(y) * pitch_; }
    const uint8_t* Row(int y) const { return bytes_.data() + static_cast<size_t>(y) * pitch_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    uint32_t Get(int x, int y) const {
        const uint8_t* p = Row(y) + x * bytesPerPixel_;
        switch (bytesPerPixel_) {
        case 1: return p[0];
        case 2: return p[0] | p[1] << 8;
        case 3: return p[0] | p[1] << 8 | p[2] << 16;
        default: return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        }
    }

    void Set(int x, int y, uint32_t v) {
        uint8_t* p = Row(y) + x * bytesPerPixel_;
        for (int i = 0; i < bytesPerPixel_; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    // Fills a rectangle that lies inside the buffer: its first row pixel by pixel (whole pixels at a
    // time where they are 2 or 4 bytes), the others copied from it.
    void Fill(int x, int y, int w, int h, uint32_t v) {
        if (w <= 0 || h <= 0) return;
        uint8_t* at = Row(y) + x * bytesPerPixel_;
        if (bytesPerPixel_ == 4) {
            for (int i = 0; i < w; ++i) std::memcpy(at + 4 * i, &v, 4);
        } else if (bytesPerPixel_ == 2) {
            const uint16_t v16 = static_cast<uint16_t>(v);
            for (int i = 0; i < w; ++i) std::memcpy(at + 2 * i, &v16, 2);
        } else {
            for (int i = x; i < x + w; ++i) Set(i, y, v);
        }
        const uint8_t* first = at;
        const size_t bytes = static_cast<size_t>(w) * bytesPerPixel_;
        for (int j = y + 1; j < y + h; ++j) std::memcpy(Row(j) + x * bytesPerPixel_, first, bytes);
    }

    void Swap(PixelBuffer& other) {
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(bytesPerPixel_, other.bytesPerPixel_);
        std::swap(pitch_, other.pitch_);
        bytes_.swap(other.bytes_);
    }

private:
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 4;
    int pitch_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace platform
