/*
 * Scales a frame row by row, choosing rows and columns with the same fixed-point formula. Scale
 * keeps the column table between calls and ScaleRow reads it, so the table must match the current
 * widths before any row is drawn.
 */
#include "platform/window/FrameScaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

int NearestSourceIndex(int i, int sourceSize, int destSize) {
    // For 640 to 1024 the step is 40960: index 1 gives 61440 >> 16 = 0, index 2 gives 102400 >> 16
    // = 1. Rounding the step down keeps the last index below sourceSize.
    const int64_t step = (int64_t{sourceSize} << 16) / destSize;
    return static_cast<int>((step / 2 + i * step) >> 16);
}

void FrameScaler::ScaleRow(const uint32_t* in, uint32_t* out, int width, int w) const {
    if (w == width) {
        std::memcpy(out, in, static_cast<size_t>(w) * 4);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    // Twice as wide (the window at 2x): four source pixels become eight.
    if (w == 2 * width) {
        // Stops before a load would pass the row's end; the table loop finishes the rest.
        for (; i + 8 <= w; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i / 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(v, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi32(v, v));
        }
    }
#endif
    const int* columns = columns_.data();
    for (; i < w; ++i) out[i] = in[columns[i]];
}

RowSpan FrameScaler::Scale(const uint32_t* pixels, int width, int height, int pitch, uint8_t* out, int outPitch,
                           int x, int y, int w, int h, RowSpan from) {
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0) return {};
    if (columnsSource_ != width || columnsDest_ != w) {
        columns_.resize(static_cast<size_t>(w));
        for (int i = 0; i < w; ++i) columns_[static_cast<size_t>(i)] = NearestSourceIndex(i, width, w);
        columnsSource_ = width;
        columnsDest_ = w;
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    uint8_t* first = out + static_cast<size_t>(y) * outPitch + static_cast<size_t>(x) * 4;
    RowSpan drawn{h, h};
    int previous = -1;
    for (int j = 0; j < h; ++j) {
        const int source = NearestSourceIndex(j, height, h);
        // Source rows never decrease as j grows, so the first one past the range ends the loop.
        if (source < from.top) continue;
        if (source >= from.bottom) break;
        uint8_t* row = first + static_cast<size_t>(j) * outPitch;
        // A repeat means the row above was drawn in this call, since previous starts at -1.
        if (source == previous)
            std::memcpy(row, row - outPitch, rowBytes);
        else
            ScaleRow(pixels + static_cast<size_t>(source) * pitch, reinterpret_cast<uint32_t*>(row), width, w);
        if (previous < 0) drawn.top = j;
        drawn.bottom = j + 1;
        previous = source;
    }
    // Shrinking can skip every requested row: 480 to 240 takes only odd rows, so {2, 3} draws
    // nothing.
    return drawn.top < drawn.bottom ? drawn : RowSpan{};
}

}  // namespace platform
