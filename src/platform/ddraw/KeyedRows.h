#pragma once
// The rows of a 1:1 blit with a source colour key, at 1, 2 and 4 bytes a pixel: a pixel whose value
// lies in the key range is left out, every other one is copied. A sprite's edges mix kept and keyed
// pixels in no order a branch can predict, so no kernel branches on the pixels: each group is
// compared with the range at once and its kept pixels chosen over the target's (16 bytes at a time
// with SSE2, 32 with AVX2 where the processor has it), or, with AVX-512, stored through the mask
// without reading the target at all. A row's last partial group is done again as the whole group
// that ends at the row's end (choosing twice gives the same pixels: the source is never the target's
// own memory, a blit within one surface reads from a copy); rows shorter than a group go pixel by
// pixel, except with AVX-512, where a mask of the row's length takes them too.
//
// In range means low <= v <= high as unsigned numbers: (v - low) modulo the pixel's range is at most
// high - low, one subtraction and one unsigned comparison a pixel.
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define RT_KEYED_WIDE_ROWS 1
#endif

namespace platform::ddraw {

// The key range in a pixel's own width: keyed when (v - low) modulo 2^bits <= span. A range that
// holds no value of the width gives `empty` (the row is a plain copy).
template <typename Pixel>
struct KeySpan {
    Pixel low = 0, span = 0;
    bool empty = true;

    KeySpan(uint32_t lowValue, uint32_t highValue) {
        constexpr uint32_t kMax = std::numeric_limits<Pixel>::max();
        if (lowValue > highValue || lowValue > kMax) return;
        low = static_cast<Pixel>(lowValue);
        span = static_cast<Pixel>((highValue < kMax ? highValue : kMax) - lowValue);
        empty = false;
    }
    bool Keyed(Pixel v) const { return static_cast<Pixel>(v - low) <= span; }
};

// Pixels from ... to - 1 of a row, one at a time (the choice compiles to a conditional move).
template <typename Pixel>
inline void KeyedPixels(const uint8_t* in, uint8_t* out, int from, int to, const KeySpan<Pixel>& key) {
    for (int i = from; i < to; ++i) {
        Pixel v, d;
        std::memcpy(&v, in + static_cast<size_t>(i) * sizeof v, sizeof v);
        std::memcpy(&d, out + static_cast<size_t>(i) * sizeof v, sizeof v);
        d = key.Keyed(v) ? d : v;
        std::memcpy(out + static_cast<size_t>(i) * sizeof v, &d, sizeof v);
    }
}

#if defined(__SSE2__)
// All ones in the lanes of the pixels that are kept: (v - low) ^ top > span ^ top as signed numbers
// is (v - low) > span as unsigned ones.
template <typename Pixel>
inline __m128i KeptLanes(__m128i v, __m128i low, __m128i top, __m128i spanTop) {
    if constexpr (sizeof(Pixel) == 1)
        return _mm_cmpgt_epi8(_mm_xor_si128(_mm_sub_epi8(v, low), top), spanTop);
    else if constexpr (sizeof(Pixel) == 2)
        return _mm_cmpgt_epi16(_mm_xor_si128(_mm_sub_epi16(v, low), top), spanTop);
    else
        return _mm_cmpgt_epi32(_mm_xor_si128(_mm_sub_epi32(v, low), top), spanTop);
}

template <typename Pixel>
inline __m128i Lanes128(uint32_t v) {
    if constexpr (sizeof(Pixel) == 1)
        return _mm_set1_epi8(static_cast<char>(v));
    else if constexpr (sizeof(Pixel) == 2)
        return _mm_set1_epi16(static_cast<short>(v));
    else
        return _mm_set1_epi32(static_cast<int>(v));
}

template <typename Pixel>
inline void KeyedRowSse2(const uint8_t* in, uint8_t* out, int n, const KeySpan<Pixel>& key) {
    constexpr int kLanes = 16 / sizeof(Pixel);
    if (n < kLanes) return KeyedPixels(in, out, 0, n, key);
    constexpr uint32_t kTop = uint32_t{1} << (8 * sizeof(Pixel) - 1);
    const __m128i low = Lanes128<Pixel>(key.low), top = Lanes128<Pixel>(kTop),
                  spanTop = Lanes128<Pixel>(key.span ^ kTop);
    auto group = [&](int i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + static_cast<size_t>(i) * sizeof(Pixel)));
        __m128i* to = reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * sizeof(Pixel));
        const __m128i keep = KeptLanes<Pixel>(v, low, top, spanTop);
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, _mm_loadu_si128(to))));
    };
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) group(i);
    if (i < n) group(n - kLanes);
}
#endif

#if defined(RT_KEYED_WIDE_ROWS)
template <typename Pixel>
__attribute__((target("avx2"))) inline __m256i Lanes256(uint32_t v) {
    if constexpr (sizeof(Pixel) == 1)
        return _mm256_set1_epi8(static_cast<char>(v));
    else if constexpr (sizeof(Pixel) == 2)
        return _mm256_set1_epi16(static_cast<short>(v));
    else
        return _mm256_set1_epi32(static_cast<int>(v));
}

template <typename Pixel>
__attribute__((target("avx2"))) inline void KeyedGroupAvx2(const uint8_t* in, uint8_t* out, __m256i low, __m256i top,
                                                           __m256i spanTop) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i* to = reinterpret_cast<__m256i*>(out);
    __m256i keep;
    if constexpr (sizeof(Pixel) == 1)
        keep = _mm256_cmpgt_epi8(_mm256_xor_si256(_mm256_sub_epi8(v, low), top), spanTop);
    else if constexpr (sizeof(Pixel) == 2)
        keep = _mm256_cmpgt_epi16(_mm256_xor_si256(_mm256_sub_epi16(v, low), top), spanTop);
    else
        keep = _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_sub_epi32(v, low), top), spanTop);
    _mm256_storeu_si256(to, _mm256_blendv_epi8(_mm256_loadu_si256(to), v, keep));
}

template <typename Pixel>
__attribute__((target("avx2"))) void KeyedRowAvx2(const uint8_t* in, uint8_t* out, int n, const KeySpan<Pixel>& key) {
    constexpr int kLanes = 32 / sizeof(Pixel);
    if (n < kLanes) return KeyedRowSse2(in, out, n, key);
    constexpr uint32_t kTop = uint32_t{1} << (8 * sizeof(Pixel) - 1);
    const __m256i low = Lanes256<Pixel>(key.low), top = Lanes256<Pixel>(kTop),
                  spanTop = Lanes256<Pixel>(key.span ^ kTop);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        KeyedGroupAvx2<Pixel>(in + static_cast<size_t>(i) * sizeof(Pixel), out + static_cast<size_t>(i) * sizeof(Pixel),
                              low, top, spanTop);
    if (i < n) {
        const size_t last = static_cast<size_t>(n - kLanes) * sizeof(Pixel);
        KeyedGroupAvx2<Pixel>(in + last, out + last, low, top, spanTop);
    }
}

// One group of up to 32 bytes under a mask of its pixels: the kept ones among them are stored, the
// rest of memory is neither read nor written.
template <typename Pixel>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) inline void KeyedGroupMasked(const uint8_t* in, uint8_t* out,
                                                                                       uint32_t lanes, __m256i low,
                                                                                       __m256i span) {
    if constexpr (sizeof(Pixel) == 1) {
        const __m256i v = _mm256_maskz_loadu_epi8(lanes, in);
        _mm256_mask_storeu_epi8(out, _mm256_mask_cmpgt_epu8_mask(lanes, _mm256_sub_epi8(v, low), span), v);
    } else if constexpr (sizeof(Pixel) == 2) {
        const __m256i v = _mm256_maskz_loadu_epi16(static_cast<__mmask16>(lanes), in);
        _mm256_mask_storeu_epi16(
            out, _mm256_mask_cmpgt_epu16_mask(static_cast<__mmask16>(lanes), _mm256_sub_epi16(v, low), span), v);
    } else {
        const __m256i v = _mm256_maskz_loadu_epi32(static_cast<__mmask8>(lanes), in);
        _mm256_mask_storeu_epi32(
            out, _mm256_mask_cmpgt_epu32_mask(static_cast<__mmask8>(lanes), _mm256_sub_epi32(v, low), span), v);
    }
}

template <typename Pixel>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) void KeyedRowMasked(const uint8_t* in, uint8_t* out, int n,
                                                                              const KeySpan<Pixel>& key) {
    constexpr int kLanes = 32 / sizeof(Pixel);
    const __m256i low = Lanes256<Pixel>(key.low), span = Lanes256<Pixel>(key.span);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        KeyedGroupMasked<Pixel>(in + static_cast<size_t>(i) * sizeof(Pixel),
                                out + static_cast<size_t>(i) * sizeof(Pixel), 0xFFFFFFFFu, low, span);
    if (i < n)
        KeyedGroupMasked<Pixel>(in + static_cast<size_t>(i) * sizeof(Pixel),
                                out + static_cast<size_t>(i) * sizeof(Pixel), (uint32_t{1} << (n - i)) - 1, low, span);
}
#endif

// The ways of doing keyed rows, narrowest first: the processor's widest is the default, tests
// choose the others.
enum class KeyedRowWay { Sse2, Avx2, Masked };

inline KeyedRowWay WidestKeyedRowWay() {
#if defined(RT_KEYED_WIDE_ROWS)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
        return KeyedRowWay::Masked;
    if (__builtin_cpu_supports("avx2")) return KeyedRowWay::Avx2;
#endif
    return KeyedRowWay::Sse2;
}

// One row of n pixels from `in` onto `out` in the given way (one the processor has).
template <typename Pixel>
void KeyedRow(const uint8_t* in, uint8_t* out, int n, const KeySpan<Pixel>& key, KeyedRowWay way) {
    if (key.empty) return void(std::memcpy(out, in, static_cast<size_t>(n) * sizeof(Pixel)));
#if defined(RT_KEYED_WIDE_ROWS)
    if (way == KeyedRowWay::Masked) return KeyedRowMasked(in, out, n, key);
    if (way == KeyedRowWay::Avx2) return KeyedRowAvx2(in, out, n, key);
#endif
#if defined(__SSE2__)
    KeyedRowSse2(in, out, n, key);
#else
    KeyedPixels(in, out, 0, n, key);
#endif
}

}  // namespace platform::ddraw
