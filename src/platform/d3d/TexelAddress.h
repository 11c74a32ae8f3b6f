#pragma once
// Which texel a texture coordinate picks. Coordinates keep 8 bits below the texel, as sampling
// hardware does, so that a coordinate that lands on a texel edge within rounding picks the same texel
// on every machine: the texel is floor(coord * size * 256 + 0.5) >> 8, computed in doubles, then
// wrapped or clamped to the texture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/d3d/D3DTypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::d3d {

inline int AddressTexel(long long i, int size, DWORD address) {
    if (i >= 0 && i < size) return static_cast<int>(i);
    if (address == D3DTADDRESS_CLAMP) return static_cast<int>(std::clamp<long long>(i, 0, size - 1));
    long long m = i % size;
    return static_cast<int>(m < 0 ? m + size : m);
}

inline int TexelIndex(double coord, int size, DWORD address) {
    double s = coord * size * 256.0 + 0.5;
    long long q = static_cast<long long>(s);
    if (static_cast<double>(q) > s) --q;
    return AddressTexel(q >> 8, size, address);
}

// The whole number nearest to x (|x| < 2^62).
inline int64_t Nearest(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(x));  // rounds to nearest in the default rounding mode
#else
    return std::llround(x);
#endif
}

// The texels of a coordinate that moves linearly along a row or a column: out[k] = TexelIndex(base +
// step * p, size, address) for p = first + k, k < count (first a whole or a half number, so that p is
// exact); exactly those indices, found in integers.
//
// The doubles of TexelIndex differ from the exact value of s = (base + step * p) * size * 256 + 0.5
// by at most 4 u L, u = 2^-53, where L = 256 size (|base| + |step| |p|) + 1 bounds every term; with
// L <= 2^31 that is 2^-20. The run steps s in fixed point with 20 bits below the point (a unit is
// 2^-20), from the double value at the first pixel (1 unit from the exact one, rounded by half a
// unit) by the double step (rounded by half a unit, and u L from the exact one over the run): after
// k steps it lies within 3 + k / 2 units of the doubles. Wherever it lies further than 16 + 4 count
// units from a multiple of 256 (a texel edge), both fall in the same texel; the few pixels nearer an
// edge take TexelIndex itself.
inline void TexelRun(double base, double step, int size, DWORD address, double first, int count, int* out) {
    const double reach = std::max(std::abs(first), std::abs(first + count));
    const double bound = 256.0 * size * (std::abs(base) + std::abs(step) * reach) + 1;
    if (!(bound <= 2147483648.0) || count >= (1 << 16)) {
        for (int k = 0; k < count; ++k) out[k] = TexelIndex(base + step * (first + k), size, address);
        return;
    }
    constexpr int kFraction = 20;
    constexpr uint64_t kTexel = uint64_t{1} << (kFraction + 8);
    const uint64_t guard = 16 + 4 * static_cast<uint64_t>(count);
    const double s0 = (base + step * first) * size * 256.0 + 0.5;
    int64_t s = Nearest(s0 * (1 << kFraction));
    const int64_t ds = Nearest(step * size * 256.0 * (1 << kFraction));
    auto one = [&](int k, int64_t at) {
        const int64_t i = at >> (kFraction + 8);
        if ((static_cast<uint64_t>(at) & (kTexel - 1)) - guard > kTexel - 2 * guard)
            out[k] = TexelIndex(base + step * (first + k), size, address);
        else if (static_cast<uint64_t>(i) < static_cast<uint64_t>(size))
            out[k] = static_cast<int>(i);
        else
            out[k] = AddressTexel(i, size, address);
    };
    int k = 0;
#if defined(__SSE2__)
    // Four pixels at once in 32-bit lanes: the texel (s >> 28) and the place within it (s mod 2^28)
    // apart, the place carried into the texel as it passes 2^28 (|s| < 2^52, so texels fit). Lanes
    // near an edge or outside the texture take the one-pixel way.
    if (count >= 8) {
        const int64_t s4 = 4 * ds;
        const __m128i mask = _mm_set1_epi32(static_cast<int>(kTexel - 1));
        const __m128i placeStep = _mm_set1_epi32(static_cast<int>(s4 & (kTexel - 1)));
        const __m128i texelStep = _mm_set1_epi32(static_cast<int>(s4 >> (kFraction + 8)));
        const __m128i low = _mm_set1_epi32(static_cast<int>(guard)), high = _mm_set1_epi32(static_cast<int>(kTexel - guard));
        const __m128i zero = _mm_setzero_si128(), last = _mm_set1_epi32(size - 1);
        __m128i place = _mm_set_epi32(static_cast<int>((s + 3 * ds) & (kTexel - 1)),
                                      static_cast<int>((s + 2 * ds) & (kTexel - 1)),
                                      static_cast<int>((s + ds) & (kTexel - 1)), static_cast<int>(s & (kTexel - 1)));
        __m128i texel = _mm_set_epi32(static_cast<int>((s + 3 * ds) >> (kFraction + 8)),
                                      static_cast<int>((s + 2 * ds) >> (kFraction + 8)),
                                      static_cast<int>((s + ds) >> (kFraction + 8)),
                                      static_cast<int>(s >> (kFraction + 8)));
        for (; k + 4 <= count; k += 4) {
            const __m128i odd = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(place, low), _mm_cmpgt_epi32(place, high)),
                                             _mm_or_si128(_mm_cmpgt_epi32(texel, last), _mm_cmplt_epi32(texel, zero)));
            if (_mm_movemask_epi8(odd) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), texel);
            } else {
                for (int j = 0; j < 4; ++j) one(k + j, s + (k + j) * ds);
            }
            place = _mm_add_epi32(place, placeStep);
            texel = _mm_add_epi32(_mm_add_epi32(texel, texelStep), _mm_srli_epi32(place, kFraction + 8));
            place = _mm_and_si128(place, mask);
        }
    }
#endif
    for (; k < count; ++k) one(k, s + k * ds);
}

}  // namespace platform::d3d
