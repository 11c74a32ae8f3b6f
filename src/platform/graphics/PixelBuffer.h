#pragma once
// Pixels in memory, shared by both software display devices and the presenter. A buffer is rows of
// `pitch` bytes; a pixel is 1, 2, 3 or 4 bytes in the little-endian order of the format it holds.
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/system/FreshMemory.h"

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

// A picture whose memory is written only when it is used. A new buffer reads as zeros, and a fill of
// the whole buffer (FillAll) is only noted: every pixel reads as the fill's value, and the memory takes
// that value when something first asks for it (Bits, Row, Set, a partial Fill) — not at all when the
// value is 0 and the memory was never written. A buffer is used by one thread at a time: the first
// reader of a noted fill writes it.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, int bytesPerPixel) { Reset(width, height, bytesPerPixel); }
    PixelBuffer(const PixelBuffer& other)
        : width_(other.width_), height_(other.height_), bytesPerPixel_(other.bytesPerPixel_), pitch_(other.pitch_),
          filled_(other.filled_), fill_(other.fill_) {
        // A copy of a picture that only reads as one value is that value in fresh memory.
        if (filled_ || other.zeroed_) {
            bytes_ = ZeroedBytes(other.bytes_.size());
            zeroed_ = true;
        } else {
            bytes_ = other.bytes_;
            zeroed_ = other.zeroed_;
        }
    }
    PixelBuffer& operator=(const PixelBuffer& other) {
        if (this != &other) {
            PixelBuffer copy(other);
            Swap(copy);
        }
        return *this;
    }
    PixelBuffer(PixelBuffer&& other) noexcept { Swap(other); }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        PixelBuffer gone;
        gone.Swap(other);
        Swap(gone);
        return *this;
    }

    // Rows are padded to 4 bytes, as the devices' locks report them. Every pixel reads as 0.
    void Reset(int width, int height, int bytesPerPixel) {
        width_ = width;
        height_ = height;
        bytesPerPixel_ = bytesPerPixel;
        pitch_ = (width * bytesPerPixel + 3) & ~3;
        bytes_ = ZeroedBytes(static_cast<size_t>(pitch_) * height);
        zeroed_ = true;
        filled_ = false;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    int Pitch() const { return pitch_; }
    uint8_t* Bits() {
        Written();
        return bytes_.data();
    }
    const uint8_t* Bits() const {
        Settle();
        return bytes_.data();
    }
    uint8_t* Row(int y) { return Bits() + static_cast<size_t>(y) * pitch_; }
    const uint8_t* Row(int y) const { return Bits() + static_cast<size_t>(y) * pitch_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    uint32_t Get(int x, int y) const {
        if (filled_) return fill_;
        const uint8_t* p = bytes_.data() + static_cast<size_t>(y) * pitch_ + x * bytesPerPixel_;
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

    // Maps the memory for writing in one go: for a buffer that is drawn all over next.
    void PrepareToWrite() { platform::PrepareToWrite(bytes_.data(), bytes_.size()); }

    // The whole buffer reads as `v` (its low BytesPerPixel bytes) from now on; the memory is written when
    // it is next used. Nobody may still hold a pointer into the buffer that it writes through later.
    void FillAll(uint32_t v) {
        fill_ = bytesPerPixel_ >= 4 ? v : v & ((1u << (8 * bytesPerPixel_)) - 1);
        filled_ = true;
    }

    void Swap(PixelBuffer& other) noexcept {
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(bytesPerPixel_, other.bytesPerPixel_);
        std::swap(pitch_, other.pitch_);
        bytes_.swap(other.bytes_);
        std::swap(zeroed_, other.zeroed_);
        std::swap(filled_, other.filled_);
        std::swap(fill_, other.fill_);
    }

private:
    // Writes a noted fill into the memory, where the memory does not hold it already.
    void Settle() const {
        if (!filled_) return;
        filled_ = false;
        if (zeroed_ && fill_ == 0) return;
        const_cast<PixelBuffer*>(this)->Fill(0, 0, width_, height_, fill_);
        zeroed_ = fill_ == 0;
    }
    // The memory is handed out to be written: it holds what the pixels read as, and may change.
    void Written() {
        Settle();
        zeroed_ = false;
    }

    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 4;
    int pitch_ = 0;
    ZeroedBytes bytes_;
    // The memory holds only zeros (it was never handed out to be written since it was made).
    mutable bool zeroed_ = false;
    // Every pixel reads as fill_, which the memory does not necessarily hold yet.
    mutable bool filled_ = false;
    uint32_t fill_ = 0;
};

}  // namespace platform
