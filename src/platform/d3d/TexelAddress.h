#pragma once
// Which texel a texture coordinate picks. Coordinates keep 8 bits below the texel, as sampling
// hardware does, so that a coordinate that lands on a texel edge within rounding picks the same texel
// on every machine: the texel is floor(coord * size * 256 + 0.5) >> 8, computed in doubles, then
// wrapped or clamped to the texture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/d3d/D3DTypes.h"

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

// The texels of a coordinate that moves linearly along a row or a column: out[k] = TexelIndex(base +
// step * p, size, address) for p = first + k, k < count (first a whole or a half number, so that p is
// exact); exactly those indices, found in integers.
//
// The doubles of TexelIndex differ from the exact value of s = (base + step * px) * size * 256 + 0.5
// by at most 4 u L, u = 2^-53, where L = 256 size (|base| + |step| |px|) + 1 bounds every term; with
// L <= 2^31 that is 2^-20. The run steps s in fixed point with 20 bits below the point, from the
// double value at the first pixel: after k < 2^14 steps it lies within 2^-21 + 2^-20 + k 2^-21 +
// 2 u L < 2^-6 of the exact value, so within 2^-5 of the doubles. Wherever it lies further than 2^-4
// from a multiple of 256 (a texel edge), both fall in the same texel; the few pixels nearer an edge
// take TexelIndex itself.
inline void TexelRun(double base, double step, int size, DWORD address, double first, int count, int* out) {
    const double reach = std::max(std::abs(first), std::abs(first + count));
    const double bound = 256.0 * size * (std::abs(base) + std::abs(step) * reach) + 1;
    if (!(bound <= 2147483648.0) || count >= (1 << 14)) {
        for (int k = 0; k < count; ++k) out[k] = TexelIndex(base + step * (first + k), size, address);
        return;
    }
    constexpr int kFraction = 20;
    constexpr int64_t kTexel = int64_t{1} << (kFraction + 8), kGuard = int64_t{1} << (kFraction - 4);
    const double s0 = (base + step * first) * size * 256.0 + 0.5;
    int64_t s = std::llround(s0 * (1 << kFraction));
    const int64_t ds = std::llround(step * size * 256.0 * (1 << kFraction));
    for (int k = 0; k < count; ++k, s += ds) {
        const int64_t within = s & (kTexel - 1);
        if (within < kGuard || within > kTexel - kGuard)
            out[k] = TexelIndex(base + step * (first + k), size, address);
        else
            out[k] = AddressTexel(s >> (kFraction + 8), size, address);
    }
}

}  // namespace platform::d3d
