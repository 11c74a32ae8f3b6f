#pragma once
// The rows of a turned 32-bit picture, nearest pixel: destination pixel k of a row shows the image
// pixel at (floor(ny_k / 1024), floor(nx_k / 1024)) from the row's origin, nx_k = nx + k ic and
// ny_k = ny + k is (every such pixel lies in the image: the caller cut the row to the run that does).
// A keyed pixel leaves its target as it was. The keyed pixels of a turned picture lie in no order a
// branch can predict, so no row branches on them: each reads its target too and chooses. Where the
// processor has AVX2, eight pixels are fetched at once with a gather and chosen with a blend.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define RT_ROTATE_GATHER_ROWS 1
#endif

namespace media::graphics {

// Which pixels of the image are keyed: none, those whose colour (the low 24 bits) is the
// transparent colour, or those whose alpha (the top 8 bits) is 0.
enum class RotateKey { None, Colour, Alpha };

struct RotateRow32 {
    const uint8_t* image;  // the origin pixel of the image
    ptrdiff_t pitch;       // pixels from one image row to the next
    int64_t nx, ny, ic, is;
    int n;
    RotateKey key;
    uint32_t transmit;  // the transparent colour, for RotateKey::Colour
};

inline bool RotateKeyed(const RotateRow32& r, uint32_t p) {
    return r.key == RotateKey::Colour ? (p & 0xFFFFFF) == r.transmit : r.key == RotateKey::Alpha && (p >> 24) == 0;
}

// Pixels from ... to - 1 of the row, one at a time.
inline void RotatePixels32(const RotateRow32& r, uint8_t* out, int from, int to) {
    int64_t nx = r.nx + from * r.ic, ny = r.ny + from * r.is;
    for (int k = from; k < to; ++k, nx += r.ic, ny += r.is) {
        uint32_t p, d;
        std::memcpy(&p, r.image + ((ny >> 10) * r.pitch + (nx >> 10)) * 4, 4);
        std::memcpy(&d, out + static_cast<ptrdiff_t>(k) * 4, 4);
        p = RotateKeyed(r, p) ? d : p;
        std::memcpy(out + static_cast<ptrdiff_t>(k) * 4, &p, 4);
    }
}

#if defined(RT_ROTATE_GATHER_ROWS)
// Eight pixels a step. The positions are carried in 32 bits: along the run they stay within the
// image, in 1024ths of a pixel, and the offsets within its pixels.
__attribute__((target("avx2"))) inline void RotatePixels32Gather(const RotateRow32& r, uint8_t* out) {
    int k = 0;
    if (r.n >= 8) {
        const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i nx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(r.nx)),
                                      _mm256_mullo_epi32(step, _mm256_set1_epi32(static_cast<int32_t>(r.ic))));
        __m256i ny = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(r.ny)),
                                      _mm256_mullo_epi32(step, _mm256_set1_epi32(static_cast<int32_t>(r.is))));
        const __m256i nx8 = _mm256_set1_epi32(static_cast<int32_t>(8 * r.ic)),
                      ny8 = _mm256_set1_epi32(static_cast<int32_t>(8 * r.is));
        const __m256i pitch = _mm256_set1_epi32(static_cast<int32_t>(r.pitch));
        const __m256i colour = _mm256_set1_epi32(0xFFFFFF), transmit = _mm256_set1_epi32(static_cast<int32_t>(r.transmit));
        const int* image = reinterpret_cast<const int*>(r.image);
        for (; k + 8 <= r.n; k += 8) {
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(ny, 10), pitch),
                                                _mm256_srai_epi32(nx, 10));
            const __m256i p = _mm256_i32gather_epi32(image, at, 4);
            __m256i* to = reinterpret_cast<__m256i*>(out + static_cast<ptrdiff_t>(k) * 4);
            if (r.key == RotateKey::None) {
                _mm256_storeu_si256(to, p);
            } else {
                const __m256i keyed = r.key == RotateKey::Colour
                                          ? _mm256_cmpeq_epi32(_mm256_and_si256(p, colour), transmit)
                                          : _mm256_cmpeq_epi32(_mm256_srli_epi32(p, 24), _mm256_setzero_si256());
                _mm256_storeu_si256(to, _mm256_blendv_epi8(p, _mm256_loadu_si256(to), keyed));
            }
            nx = _mm256_add_epi32(nx, nx8);
            ny = _mm256_add_epi32(ny, ny8);
        }
    }
    RotatePixels32(r, out, k, r.n);
}
#endif

// The ways of doing the rows: the widest the processor has is the default, tests choose the other.
enum class RotateRowWay { Scalar, Gather };

inline RotateRowWay WidestRotateRowWay() {
#if defined(RT_ROTATE_GATHER_ROWS)
    if (__builtin_cpu_supports("avx2")) return RotateRowWay::Gather;
#endif
    return RotateRowWay::Scalar;
}

inline void RotateRowPixels(const RotateRow32& r, uint8_t* out, RotateRowWay way) {
#if defined(RT_ROTATE_GATHER_ROWS)
    if (way == RotateRowWay::Gather) return RotatePixels32Gather(r, out);
#endif
    RotatePixels32(r, out, 0, r.n);
}

}  // namespace media::graphics
