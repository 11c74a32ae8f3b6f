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
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define RT_WIDE_TEXEL_RUNS 1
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

#if defined(RT_WIDE_TEXEL_RUNS)
// Eight pixels of a run (see TexelRun) in 32-bit lanes with AVX2, from pixel k on: the fixed-point
// position s + p * ds is kept as the texel (s >> 28) and the place within it (s mod 2^28) apart, the
// place carried into the texel as it passes 2^28 (|s| < 2^52, so texels fit).
struct RunLanes {
    static constexpr int kShift = 28;
    static constexpr int64_t kTexel = int64_t{1} << kShift;
    __m256i place, texel, placeStep, texelStep, guards, span, last;
    __attribute__((target("avx2"), always_inline)) RunLanes(int64_t s, int64_t ds, int k, int size, uint32_t guard) {
        const int64_t s8 = 8 * ds;
        placeStep = _mm256_set1_epi32(static_cast<int>(s8 & (kTexel - 1)));
        texelStep = _mm256_set1_epi32(static_cast<int>(s8 >> kShift));
        guards = _mm256_set1_epi32(static_cast<int>(guard));
        span = _mm256_set1_epi32(static_cast<int>(kTexel - 2 * guard));
        last = _mm256_set1_epi32(size - 1);
        alignas(32) int places[8], texels[8];
        for (int j = 0; j < 8; ++j) {
            const int64_t at = s + (k + j) * ds;
            places[j] = static_cast<int>(at & (kTexel - 1));
            texels[j] = static_cast<int>(at >> kShift);
        }
        place = _mm256_load_si256(reinterpret_cast<const __m256i*>(places));
        texel = _mm256_load_si256(reinterpret_cast<const __m256i*>(texels));
    }
    // Lanes far enough from a texel edge for the run's texel to be TexelIndex's: (place - guard) <=
    // 2^28 - 2 guard as unsigned numbers.
    __attribute__((target("avx2"), always_inline)) __m256i Trusted() const {
        const __m256i placed = _mm256_sub_epi32(place, guards);
        return _mm256_cmpeq_epi32(_mm256_min_epu32(placed, span), placed);
    }
    // Lanes whose texel lies inside the texture (0 <= texel <= size - 1 as unsigned numbers).
    __attribute__((target("avx2"), always_inline)) __m256i InTexture() const {
        return _mm256_cmpeq_epi32(_mm256_min_epu32(texel, last), texel);
    }
    __attribute__((target("avx2"), always_inline)) __m256i Clamped() const {
        return _mm256_min_epi32(_mm256_max_epi32(texel, _mm256_setzero_si256()), last);
    }
    __attribute__((target("avx2"), always_inline)) void Advance() {
        place = _mm256_add_epi32(place, placeStep);
        texel = _mm256_add_epi32(_mm256_add_epi32(texel, texelStep), _mm256_srli_epi32(place, kShift));
        place = _mm256_and_si256(place, _mm256_set1_epi32(static_cast<int>(kTexel - 1)));
    }
};

// Sixteen pixels of a run from pixel 0 on with AVX-512, as RunLanes keeps eight; the lanes' tests
// come as masks: a lane is trusted when its place lies far enough from a texel edge and its texel
// inside the texture.
struct RunLanes16 {
    static constexpr int kShift = RunLanes::kShift;
    static constexpr int64_t kTexel = RunLanes::kTexel;
    __m512i place, texel, placeStep, texelStep, guards, span, last;
    __attribute__((target("avx2,avx512f,avx512vl,avx512bw"), always_inline)) RunLanes16(int64_t s, int64_t ds, int size,
                                                                                        uint32_t guard) {
        const int64_t s16 = 16 * ds;
        placeStep = _mm512_set1_epi32(static_cast<int>(s16 & (kTexel - 1)));
        texelStep = _mm512_set1_epi32(static_cast<int>(s16 >> kShift));
        guards = _mm512_set1_epi32(static_cast<int>(guard));
        span = _mm512_set1_epi32(static_cast<int>(kTexel - 2 * guard));
        last = _mm512_set1_epi32(size - 1);
        alignas(64) int places[16], texels[16];
        for (int j = 0; j < 16; ++j) {
            places[j] = static_cast<int>((s + j * ds) & (kTexel - 1));
            texels[j] = static_cast<int>((s + j * ds) >> kShift);
        }
        place = _mm512_load_si512(places);
        texel = _mm512_load_si512(texels);
    }
    __attribute__((target("avx2,avx512f,avx512vl,avx512bw"), always_inline)) __mmask16 Trusted() const {
        return _mm512_cmple_epu32_mask(_mm512_sub_epi32(place, guards), span) & _mm512_cmple_epu32_mask(texel, last);
    }
    __attribute__((target("avx2,avx512f,avx512vl,avx512bw"), always_inline)) void Advance() {
        place = _mm512_add_epi32(place, placeStep);
        texel = _mm512_add_epi32(_mm512_add_epi32(texel, texelStep), _mm512_srli_epi32(place, kShift));
        place = _mm512_and_si512(place, _mm512_set1_epi32(static_cast<int>(kTexel - 1)));
    }
};

// `groups` groups of eight pixels of a run (at most 64) from pixel k on. Every lane gets its texel,
// clamped to the texture when `clamp`; the groups with a lane near a texel edge, or outside the
// texture when wrapping, come back as bits of the result, for the one-pixel way to redo.
__attribute__((target("avx2"))) inline uint64_t TexelGroupsWide(int64_t s, int64_t ds, int k, int groups, int size,
                                                                bool clamp, uint32_t guard, int* out) {
    RunLanes lanes(s, ds, k, size, guard);
    uint64_t odd = 0;
    for (int g = 0; g < groups; ++g) {
        __m256i inside = lanes.Trusted();
        if (clamp) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8 * g), lanes.Clamped());
        } else {
            inside = _mm256_and_si256(inside, lanes.InTexture());
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8 * g), lanes.texel);
        }
        odd |= static_cast<uint64_t>(_mm256_movemask_epi8(inside) != -1) << g;
        lanes.Advance();
    }
    return odd;
}

inline bool WideTexelRuns() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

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
constexpr int kRunFraction = 20;

// The fixed-point start s and step ds of a run (see TexelRun); false when its coordinates are too
// large for it.
inline bool StartTexelRun(double base, double step, int size, double first, int count, int64_t& s, int64_t& ds) {
    const double reach = std::max(std::abs(first), std::abs(first + count));
    const double bound = 256.0 * size * (std::abs(base) + std::abs(step) * reach) + 1;
    if (!(bound <= 2147483648.0) || count >= (1 << 16)) return false;
    s = Nearest(((base + step * first) * size * 256.0 + 0.5) * (1 << kRunFraction));
    ds = Nearest(step * size * 256.0 * (1 << kRunFraction));
    return true;
}

// How near a texel edge (in units of 2^-20 texel) a run of `count` pixels may not trust its own
// position (see TexelRun).
inline uint64_t RunGuard(int count) { return 16 + 4 * static_cast<uint64_t>(count); }

// The texel of pixel p of a run at fixed-point position `at`: the run's own where it lies far enough
// from a texel edge, TexelIndex's otherwise.
inline int RunTexel(int64_t at, uint64_t guard, double base, double step, double p, int size, DWORD address) {
    constexpr uint64_t kTexel = uint64_t{1} << (kRunFraction + 8);
    const int64_t i = at >> (kRunFraction + 8);
    if ((static_cast<uint64_t>(at) & (kTexel - 1)) - guard > kTexel - 2 * guard)
        return TexelIndex(base + step * p, size, address);
    if (static_cast<uint64_t>(i) < static_cast<uint64_t>(size)) return static_cast<int>(i);
    return AddressTexel(i, size, address);
}

inline void TexelRun(double base, double step, int size, DWORD address, double first, int count, int* out) {
    int64_t s, ds;
    if (!StartTexelRun(base, step, size, first, count, s, ds)) {
        for (int k = 0; k < count; ++k) out[k] = TexelIndex(base + step * (first + k), size, address);
        return;
    }
    constexpr int kFraction = kRunFraction;
    constexpr uint64_t kTexel = uint64_t{1} << (kFraction + 8);
    const uint64_t guard = RunGuard(count);
    auto one = [&](int k, int64_t at) { out[k] = RunTexel(at, guard, base, step, first + k, size, address); };
    int k = 0;
#if defined(RT_WIDE_TEXEL_RUNS)
    // Groups with a lane near a texel edge, or outside a wrapped texture, are redone the one-pixel way.
    if (count >= 16 && WideTexelRuns())
        while (count - k >= 8) {
            const int groups = std::min(64, (count - k) / 8);
            const bool clamp = address == D3DTADDRESS_CLAMP;
            for (uint64_t odd = TexelGroupsWide(s, ds, k, groups, size, clamp, static_cast<uint32_t>(guard), out); odd;
                 odd &= odd - 1) {
                const int from = k + 8 * __builtin_ctzll(odd);
                for (int j = from; j < from + 8; ++j) one(j, s + j * ds);
            }
            k += 8 * groups;
        }
#endif
#if defined(__SSE2__)
    // Four pixels at once in 32-bit lanes: the texel (s >> 28) and the place within it (s mod 2^28)
    // apart, the place carried into the texel as it passes 2^28 (|s| < 2^52, so texels fit). Lanes
    // near an edge or outside the texture take the one-pixel way.
    if (count - k >= 8) {
        const int64_t s4 = 4 * ds;
        const __m128i mask = _mm_set1_epi32(static_cast<int>(kTexel - 1));
        const __m128i placeStep = _mm_set1_epi32(static_cast<int>(s4 & (kTexel - 1)));
        const __m128i texelStep = _mm_set1_epi32(static_cast<int>(s4 >> (kFraction + 8)));
        const __m128i low = _mm_set1_epi32(static_cast<int>(guard)), high = _mm_set1_epi32(static_cast<int>(kTexel - guard));
        const __m128i zero = _mm_setzero_si128(), last = _mm_set1_epi32(size - 1);
        __m128i place = _mm_set_epi32(static_cast<int>((s + (k + 3) * ds) & (kTexel - 1)),
                                      static_cast<int>((s + (k + 2) * ds) & (kTexel - 1)),
                                      static_cast<int>((s + (k + 1) * ds) & (kTexel - 1)), static_cast<int>((s + k * ds) & (kTexel - 1)));
        __m128i texel = _mm_set_epi32(static_cast<int>((s + (k + 3) * ds) >> (kFraction + 8)),
                                      static_cast<int>((s + (k + 2) * ds) >> (kFraction + 8)),
                                      static_cast<int>((s + (k + 1) * ds) >> (kFraction + 8)),
                                      static_cast<int>((s + k * ds) >> (kFraction + 8)));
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

// Whether TexelRun(base, step, size, address, first, count) gives the texels t, t + 1, ..., t +
// count - 1 of one texel per pixel inside the texture (an unscaled blit's columns or rows), found
// without listing them. The run's fixed-point step is then one texel and a drift d (a few units where
// the texture's size is no power of two), so pixel k lies at (t + k) texels and place p + k d within
// its texel. Where p and p + (count - 1) d, and so every place between, are far enough from the
// texel's edges for the run to take them (see TexelRun), and every texel lies inside the texture, the
// run gives t + k at pixel k. False when the run might give anything else (it may still be such a run).
inline bool TexelRunForward(double base, double step, int size, double first, int count, int& t) {
    constexpr int64_t kTexel = int64_t{1} << (kRunFraction + 8);
    int64_t s, ds;
    if (count <= 0 || !StartTexelRun(base, step, size, first, count, s, ds)) return false;
    const int64_t drift = ds - kTexel;
    if (drift < -kTexel / 2 || drift > kTexel / 2) return false;
    const int64_t guard = static_cast<int64_t>(RunGuard(count));
    const int64_t place = s & (kTexel - 1), last = place + (count - 1) * drift, i = s >> (kRunFraction + 8);
    if (std::min(place, last) < guard || std::max(place, last) > kTexel - guard || i < 0 || i + count > size)
        return false;
    t = static_cast<int>(i);
    return true;
}

}  // namespace platform::d3d
