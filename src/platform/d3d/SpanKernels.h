#pragma once
// The software Direct3D device's loops over one row of a quad: texels read and widened to 8-bit
// channels in each texture format, the texture stage applied, and the result written or blended
// (SRCALPHA / INVSRCALPHA) into each render-target format. They compute exactly what the general
// per-pixel path of SoftD3DDevice.cpp computes with PixelPipeline.h and PixelBuffer.h: 16-bit formats
// go through tables made from ExpandChannel and PackChannel, the divisions by 255 through Div255,
// which equals x / 255 for every x the pipeline divides. 32-bit rows take eight pixels at a time with
// AVX2 where the processor has it, four with SSE2 where the compiler targets it; keyed rows take 16
// (32 at 16 bits) under the masks of AVX-512; the scalar loops give the same pixels everywhere else.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/TexelAddress.h"
#include "platform/graphics/PixelBuffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define RT_WIDE_ROWS 1
#endif

namespace platform::d3d {

// x / 255 rounded down, exact for 0 <= x <= 65534; the pipeline divides at most 255 * 255 + 127.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One pixel format: its bytes, its pixels widened to 0xAARRGGBB as ExpandArgb does, and 0xAARRGGBB
// narrowed to it as PackArgb does.
template <D3DFORMAT kFormat>
struct PixelFormat {
    static constexpr ChannelLayout kLayout = kFormat == D3DFMT_A8R8G8B8   ? kLayoutA8R8G8B8
                                             : kFormat == D3DFMT_R5G6B5   ? kLayoutR5G6B5
                                             : kFormat == D3DFMT_A1R5G5B5 ? kLayoutA1R5G5B5
                                                                          : kLayoutX8R8G8B8;
    static constexpr int kBytes = kFormat == D3DFMT_R5G6B5 || kFormat == D3DFMT_A1R5G5B5 ? 2 : 4;
    static constexpr bool kAlpha = kLayout.maxA != 0;

    template <int kMax>
    static constexpr std::array<uint8_t, kMax + 1> ExpandTable() {
        std::array<uint8_t, kMax + 1> t{};
        for (uint32_t v = 0; v <= kMax; ++v) t[v] = static_cast<uint8_t>(ExpandChannel(v, kMax));
        return t;
    }
    template <int kMax>
    static constexpr std::array<uint8_t, 256> PackTable() {
        std::array<uint8_t, 256> t{};
        for (uint32_t v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(PackChannel(v, kMax));
        return t;
    }
    static constexpr int kMaxA = kLayout.maxA ? kLayout.maxA : 1;
    static constexpr auto kExpandR = ExpandTable<kLayout.maxR>();
    static constexpr auto kExpandG = ExpandTable<kLayout.maxG>();
    static constexpr auto kExpandB = ExpandTable<kLayout.maxB>();
    static constexpr auto kExpandA = ExpandTable<kMaxA>();
    static constexpr auto kPackR = PackTable<kLayout.maxR>();
    static constexpr auto kPackG = PackTable<kLayout.maxG>();
    static constexpr auto kPackB = PackTable<kLayout.maxB>();
    static constexpr auto kPackA = PackTable<kMaxA>();

    static uint32_t Read(const uint8_t* row, int x) {
        if constexpr (kBytes == 2) {
            return static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        } else {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            return v;
        }
    }
    static void Write(uint8_t* row, int x, uint32_t v) {
        if constexpr (kBytes == 2) {
            row[2 * x] = static_cast<uint8_t>(v);
            row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        } else {
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
    static uint32_t ToArgb(uint32_t v) {
        if constexpr (kFormat == D3DFMT_A8R8G8B8) {
            return v;
        } else if constexpr (kBytes == 4) {
            return v | 0xFF000000u;
        } else {
            constexpr ChannelLayout l = kLayout;
            const uint32_t a = kAlpha ? kExpandA[(v >> l.shiftA) & l.maxA] : 255;
            return a << 24 | uint32_t{kExpandR[(v >> l.shiftR) & l.maxR]} << 16 |
                   uint32_t{kExpandG[(v >> l.shiftG) & l.maxG]} << 8 | kExpandB[(v >> l.shiftB) & l.maxB];
        }
    }
    static uint32_t FromArgb(uint32_t c) {
        if constexpr (kFormat == D3DFMT_A8R8G8B8) {
            return c;
        } else if constexpr (kBytes == 4) {
            return c & 0x00FFFFFFu;
        } else {
            constexpr ChannelLayout l = kLayout;
            uint32_t v = uint32_t{kPackR[(c >> 16) & 0xFF]} << l.shiftR | uint32_t{kPackG[(c >> 8) & 0xFF]} << l.shiftG |
                         uint32_t{kPackB[c & 0xFF]} << l.shiftB;
            if constexpr (kAlpha) v |= uint32_t{kPackA[c >> 24]} << l.shiftA;
            return v;
        }
    }
};

// What the texture stage does to each texel: nothing, a multiplication of each channel by a
// factor (MODULATE with the vertex colour; 255 leaves a channel as it is), or a table per channel.
struct StageMultiply {
    uint32_t a = 255, r = 255, g = 255, b = 255;
    bool Identity() const { return a == 255 && r == 255 && g == 255 && b == 255; }
};

// Every channel multiplied as MODULATE does: (t * m + 127) / 255.
inline uint32_t MultiplyArgb(uint32_t c, const StageMultiply& m) {
    return Div255((c >> 24) * m.a + 127) << 24 | Div255(((c >> 16) & 0xFF) * m.r + 127) << 16 |
           Div255(((c >> 8) & 0xFF) * m.g + 127) << 8 | Div255((c & 0xFF) * m.b + 127);
}

// SRCALPHA / INVSRCALPHA of every channel, alpha included: (s * sa + d * (255 - sa) + 127) / 255.
inline uint32_t BlendArgb(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24, da = 255 - sa;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Div255(((s >> shift) & 0xFF) * sa + ((d >> shift) & 0xFF) * da + 127) << shift;
    return out;
}

#if defined(RT_WIDE_ROWS)
// Rows of 32-bit targets take eight pixels at a time with AVX2 where the processor has it, the same
// arithmetic as the four-pixel loop of WriteSpan; tests turn it off to check that loop too.
inline bool& WideRows() {
    static bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

__attribute__((target("avx2"))) inline __m256i Div255Wide(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i BlendWide(__m256i s, __m256i d) {
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    return Div255Wide(_mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, sa), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa))),
        _mm256_set1_epi16(127)));
}

// Results of which some are transparent and the rest opaque (a keyed picture): the opaque ones
// replace their pixels. A masked store (AVX-512) leaves the others without reading the target, whose
// rows a sprite meets cold; without it the target is read and the pixels chosen. The same switch
// chooses the other AVX-512 loops (sixteen-lane texel runs and gathers). Tests turn it off to check
// the other way too.
inline bool& MaskedStores() {
    static bool masked = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                         __builtin_cpu_supports("avx512bw");
    return masked;
}

__attribute__((target("avx2,avx512f,avx512vl"))) inline void StoreOpaqueMasked(__m256i* to, __m256i clearMask,
                                                                               __m256i s) {
    _mm256_mask_storeu_epi32(to, _mm256_cmpeq_epi32_mask(clearMask, _mm256_setzero_si256()), s);
}

__attribute__((target("avx2"))) inline void StoreOpaque(__m256i* to, __m256i clearMask, __m256i s, bool masked) {
    if (masked) return StoreOpaqueMasked(to, clearMask, s);
    const __m256i d = _mm256_loadu_si256(to);
    _mm256_storeu_si256(to, _mm256_or_si256(_mm256_and_si256(clearMask, d), _mm256_andnot_si256(clearMask, s)));
}

// A keyed row sixteen pixels at a time under masks (AVX-512), without branching on its pixels: the opaque
// texels are stored, the transparent ones leave their pixels unread and unwritten; the last partial
// group takes a mask of its length. Stops at the first group with a texel neither transparent nor
// opaque (a translucent texture) and returns the pixels written.
template <bool kAlphaTarget>
__attribute__((target("avx2,avx512f,avx512vl"), always_inline)) inline int KeyedGroupsMasked(uint8_t* out,
                                                                                            const uint32_t* src, int n) {
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u)), colorMask = _mm512_set1_epi32(0x00FFFFFF);
    int k = 0;
    for (; k < n; k += 16) {
        const __mmask16 lanes = n - k >= 16 ? 0xFFFF : static_cast<__mmask16>((1u << (n - k)) - 1);
        __m512i s = _mm512_maskz_loadu_epi32(lanes, src + k);
        const __m512i alpha = _mm512_and_si512(s, alphaMask);
        const __mmask16 opaque = _mm512_cmpeq_epi32_mask(alpha, alphaMask);
        if ((opaque | _mm512_cmpeq_epi32_mask(alpha, _mm512_setzero_si512())) != 0xFFFF) break;
        if constexpr (!kAlphaTarget) s = _mm512_and_si512(s, colorMask);
        _mm512_mask_storeu_epi32(out + 4 * k, opaque, s);
    }
    return std::min(k, n);
}

// The same as a function of its own, for rows drawn one by one (a call into the AVX-512 code).
template <bool kAlphaTarget>
__attribute__((target("avx2,avx512f,avx512vl"))) int WriteKeyedGroupsMasked(uint8_t* out, const uint32_t* src, int n) {
    return KeyedGroupsMasked<kAlphaTarget>(out, src, n);
}

// The whole groups of eight of a row (see WriteSpan); returns the pixels written.
template <bool kAlphaTarget, bool kBlend, bool kMultiply>
__attribute__((target("avx2"), always_inline)) inline int GroupsWide(uint8_t* out, const uint32_t* src, int n,
                                                                    const StageMultiply& m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), colorMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i factors = _mm256_set_epi16(
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b));
    const bool alphaOnly = m.r == 255 && m.g == 255 && m.b == 255;
    const __m256i alphaFactor = _mm256_set1_epi32(static_cast<int>(m.a)), lane127 = _mm256_set1_epi32(127);
    const __m256i c127 = _mm256_set1_epi16(127);
    const bool masked = MaskedStores();
    // A translucent blit of a keyed picture: texels of alpha 0 or 255 multiplied by one alpha, so that
    // every texel drawn has that alpha and the factors of the blend are the same in every lane.
    const bool oneAlpha = kBlend && kMultiply && alphaOnly && m.a != 0 && m.a != 255;
    const __m256i oneSa = _mm256_set1_epi16(static_cast<short>(m.a)),
                  oneDa = _mm256_set1_epi16(static_cast<short>(255 - m.a)),
                  oneAlphaBits = _mm256_set1_epi32(static_cast<int>(m.a << 24));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        __m256i* to = reinterpret_cast<__m256i*>(out + 4 * k);
        __m256i lo = zero, hi = zero;
        bool unpacked = false;
        if (oneAlpha) {
            const __m256i texelAlpha = _mm256_and_si256(s, alphaMask);
            const __m256i clearMask = _mm256_cmpeq_epi32(texelAlpha, zero);
            const int clear = _mm256_movemask_epi8(clearMask);
            if ((_mm256_movemask_epi8(_mm256_cmpeq_epi32(texelAlpha, alphaMask)) | clear) == -1) {
                if (clear == -1) continue;
                // (a * m.a + 127) / 255 is m.a for a = 255; transparent texels leave their pixels.
                s = _mm256_or_si256(_mm256_and_si256(s, colorMask), oneAlphaBits);
                const __m256i kept = _mm256_loadu_si256(to);
                const __m256i d = kAlphaTarget ? kept : _mm256_or_si256(kept, alphaMask);
                const __m256i v16[2] = {
                    _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), oneSa),
                                     _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), oneDa)),
                    _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), oneSa),
                                     _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), oneDa))};
                __m256i v = _mm256_packus_epi16(Div255Wide(_mm256_add_epi16(v16[0], c127)),
                                                Div255Wide(_mm256_add_epi16(v16[1], c127)));
                if constexpr (!kAlphaTarget) v = _mm256_and_si256(v, colorMask);
                _mm256_storeu_si256(to,
                                    _mm256_or_si256(_mm256_and_si256(clearMask, kept), _mm256_andnot_si256(clearMask, v)));
                continue;
            }
        }
        if constexpr (kMultiply) {
            if (alphaOnly) {
                const __m256i a = _mm256_add_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), alphaFactor), lane127);
                s = _mm256_or_si256(_mm256_and_si256(s, colorMask), _mm256_slli_epi32(Div255Wide(a), 24));
            } else {
                lo = Div255Wide(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), factors), c127));
                hi = Div255Wide(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), factors), c127));
                s = _mm256_packus_epi16(lo, hi);
                unpacked = true;
            }
        }
        if constexpr (kBlend) {
            const __m256i alpha = _mm256_and_si256(s, alphaMask);
            const int opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask));
            const __m256i clearMask = _mm256_cmpeq_epi32(alpha, zero);
            const int clear = _mm256_movemask_epi8(clearMask);
            if (clear == -1) continue;
            if ((opaque | clear) == -1 && clear != 0) {
                if constexpr (!kAlphaTarget) s = _mm256_and_si256(s, colorMask);
                StoreOpaque(to, clearMask, s, masked);
                continue;
            }
            if (opaque != -1) {
                __m256i d = _mm256_loadu_si256(to);
                const __m256i kept = d;
                if constexpr (!kAlphaTarget) d = _mm256_or_si256(d, alphaMask);
                if (!unpacked) {
                    lo = _mm256_unpacklo_epi8(s, zero);
                    hi = _mm256_unpackhi_epi8(s, zero);
                }
                s = _mm256_packus_epi16(BlendWide(lo, _mm256_unpacklo_epi8(d, zero)),
                                        BlendWide(hi, _mm256_unpackhi_epi8(d, zero)));
                if constexpr (!kAlphaTarget) {
                    s = _mm256_and_si256(s, colorMask);
                    if (clear != 0) s = _mm256_or_si256(_mm256_and_si256(clearMask, kept), _mm256_andnot_si256(clearMask, s));
                }
                _mm256_storeu_si256(to, s);
                continue;
            }
        }
        if constexpr (!kAlphaTarget) s = _mm256_and_si256(s, colorMask);
        _mm256_storeu_si256(to, s);
    }
    return k;
}

template <bool kAlphaTarget, bool kBlend, bool kMultiply>
__attribute__((target("avx2"))) int WriteGroupsWide(uint8_t* out, const uint32_t* src, int n, const StageMultiply& m) {
    return GroupsWide<kAlphaTarget, kBlend, kMultiply>(out, src, n, m);
}
#endif

// Writes n stage results (0xAARRGGBB, multiplied by m first when kMultiply) into pixels x0 ...
// x0 + n - 1 of a target row: replacing them, or blended where kBlend. A transparent result leaves
// the pixel alone and an opaque one replaces it, as the general path does.
template <D3DFORMAT kTarget, bool kBlend, bool kMultiply>
void WriteSpan(uint8_t* row, int x0, const uint32_t* src, int n, const StageMultiply& m) {
    using T = PixelFormat<kTarget>;
    auto pixel = [&](int k) {
        uint32_t c = src[k];
        if constexpr (kMultiply) c = MultiplyArgb(c, m);
        if constexpr (kBlend) {
            const uint32_t sa = c >> 24;
            if (sa == 0) return;
            if (sa != 255) c = BlendArgb(c, T::ToArgb(T::Read(row, x0 + k)));
        }
        T::Write(row, x0 + k, T::FromArgb(c));
    };
    int k = 0;
#if defined(RT_WIDE_ROWS)
    if constexpr (T::kBytes == 4)
        if (WideRows()) {
            if constexpr (kBlend && !kMultiply)
                if (MaskedStores()) k = WriteKeyedGroupsMasked<T::kAlpha>(row + 4 * x0, src, n);
            if (n - k >= 8) k += WriteGroupsWide<T::kAlpha, kBlend, kMultiply>(row + 4 * (x0 + k), src + k, n - k, m);
            if (k == n) return;
        }
#endif
#if defined(__SSE2__)
    if constexpr (T::kBytes == 4) {
        const __m128i zero = _mm_setzero_si128(), c127 = _mm_set1_epi16(127), c255 = _mm_set1_epi16(255);
        const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u)), colorMask = _mm_set1_epi32(0x00FFFFFF);
        const __m128i factors = _mm_set_epi16(static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g),
                                              static_cast<short>(m.b), static_cast<short>(m.a), static_cast<short>(m.r),
                                              static_cast<short>(m.g), static_cast<short>(m.b));
        // x / 255 for any 16-bit x: (x * 0x8081) >> 23.
        auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, reciprocal), 7); };
        const bool alphaOnly = m.r == 255 && m.g == 255 && m.b == 255;
        const __m128i alphaFactor = _mm_set1_epi32(static_cast<int>(m.a)), lane127 = _mm_set1_epi32(127);
        auto multiply = [&](__m128i half) { return div255(_mm_add_epi16(_mm_mullo_epi16(half, factors), c127)); };
        auto blend = [&](__m128i s, __m128i d) {
            const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            return div255(_mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(s, sa), _mm_mullo_epi16(d, _mm_sub_epi16(c255, sa))), c127));
        };
        uint8_t* out = row + 4 * x0;
        for (; k + 4 <= n; k += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            // The four texels as 16-bit channels, two pixels to a half.
            __m128i lo = zero, hi = zero;
            bool unpacked = false;
            if constexpr (kMultiply) {
                if (alphaOnly) {
                    // Only alpha changes (Mul255(c, 255) = c): (a * m.a + 127) / 255 in 32-bit lanes.
                    const __m128i a = _mm_add_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), alphaFactor), lane127);
                    s = _mm_or_si128(_mm_and_si128(s, colorMask), _mm_slli_epi32(div255(a), 24));
                } else {
                    lo = multiply(_mm_unpacklo_epi8(s, zero));
                    hi = multiply(_mm_unpackhi_epi8(s, zero));
                    s = _mm_packus_epi16(lo, hi);
                    unpacked = true;
                }
            }
            if constexpr (kBlend) {
                const __m128i alpha = _mm_and_si128(s, alphaMask);
                const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask));
                const __m128i clearMask = _mm_cmpeq_epi32(alpha, zero);
                const int clear = _mm_movemask_epi8(clearMask);
                if (clear == 0xFFFF) continue;
                if ((opaque | clear) == 0xFFFF && clear != 0) {
                    // Opaque and transparent texels only (a keyed picture): a choice, no arithmetic.
                    if constexpr (!T::kAlpha) s = _mm_and_si128(s, colorMask);
                    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 4 * k));
                    s = _mm_or_si128(_mm_and_si128(clearMask, d), _mm_andnot_si128(clearMask, s));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), s);
                    continue;
                }
                if (opaque != 0xFFFF) {
                    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 4 * k));
                    const __m128i kept = d;
                    if constexpr (!T::kAlpha) d = _mm_or_si128(d, alphaMask);
                    if (!unpacked) {
                        lo = _mm_unpacklo_epi8(s, zero);
                        hi = _mm_unpackhi_epi8(s, zero);
                    }
                    s = _mm_packus_epi16(blend(lo, _mm_unpacklo_epi8(d, zero)), blend(hi, _mm_unpackhi_epi8(d, zero)));
                    if constexpr (!T::kAlpha) {
                        s = _mm_and_si128(s, colorMask);
                        // A transparent result leaves the pixel, whatever its fourth byte holds.
                        if (clear != 0) s = _mm_or_si128(_mm_and_si128(clearMask, kept), _mm_andnot_si128(clearMask, s));
                    }
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), s);
                    continue;
                }
            }
            if constexpr (!T::kAlpha) s = _mm_and_si128(s, colorMask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), s);
        }
    }
#endif
    for (; k < n; ++k) pixel(k);
}

// The rectangle of a 1:1 blit: `rows` rows of n pixels from `out` on, target rows `pitch` bytes apart;
// row k takes its texels in place from texture row texRows[k] (texture rows `texPitch` bytes apart,
// `texels` the first texel of row 0), or, without texRows, from the k-th row after `texels`. One call draws every row: a sprite's rows are short, and a
// call and a choice of kernel per row would cost about as much as drawing it.
struct RectSpans {
    uint8_t* out = nullptr;
    size_t pitch = 0;
    int rows = 0, n = 0;
    const uint8_t* texels = nullptr;
    size_t texPitch = 0;
    const int* texRows = nullptr;
};

// Target rows are fetched this many rows before they are drawn: a sprite's rows lie a whole target
// row apart, which the processor does not foresee, and waiting for each row's memory would cost more
// than drawing it. The ends of the span alone: a sprite's row lies in one to three cache lines
// (fetching a middle one as well measured slower).
constexpr int kRectRowsAhead = 4;

template <int kBytes>
inline void PrefetchRectRow(const RectSpans& r, int k) {
    uint8_t* row = r.out + static_cast<size_t>(k) * r.pitch;
    __builtin_prefetch(row, 1);
    __builtin_prefetch(row + (r.n - 1) * kBytes, 1);
}

template <typename Texel>
inline const Texel* RectTexels(const RectSpans& r, int k) {
    const size_t row = r.texRows ? static_cast<size_t>(r.texRows[k]) : static_cast<size_t>(k);
    return reinterpret_cast<const Texel*>(r.texels + row * r.texPitch);
}

#if defined(RT_WIDE_ROWS)
// The keyed rows of a rectangle from row k on under masks (see WriteKeyedGroupsMasked); returns the
// row reached: all of them, or the first with a texel neither transparent nor opaque, which the
// caller draws whole (redrawing its masked groups writes the same pixels again).
template <bool kAlphaTarget>
__attribute__((target("avx2,avx512f,avx512vl"))) int WriteKeyedRectMasked(const RectSpans& r, int k) {
    for (; k < r.rows; ++k) {
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<4>(r, k + kRectRowsAhead);
        if (KeyedGroupsMasked<kAlphaTarget>(r.out + static_cast<size_t>(k) * r.pitch, RectTexels<uint32_t>(r, k),
                                                 r.n) != r.n)
            break;
    }
    return k;
}
#endif

#if defined(RT_WIDE_ROWS)
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"), always_inline)) inline __m512i Div255Masked(__m512i x) {
    return _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The rows of a translucent blit of a keyed picture (texels of alpha 0 or 255 multiplied by one
// alpha) from row k on, under masks (AVX-512), sixteen pixels at a time: a texel of alpha 0 leaves its
// pixel unread and unwritten, one of alpha 255 takes the alpha and is blended as GroupsWide blends it.
// Returns the row reached: all of them, or the first with a texel of another alpha, whose pixels from
// `x` on are left to the caller.
template <bool kAlphaTarget>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) int WriteTranslucentRectMasked(const RectSpans& r, int k,
                                                                                        uint32_t alpha, int& x) {
    const __m512i zero = _mm512_setzero_si512(), c127 = _mm512_set1_epi16(127);
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u)), colorMask = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i sa = _mm512_set1_epi16(static_cast<short>(alpha)), da = _mm512_set1_epi16(static_cast<short>(255 - alpha));
    const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(alpha << 24));
    for (; k < r.rows; ++k) {
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<4>(r, k + kRectRowsAhead);
        uint8_t* out = r.out + static_cast<size_t>(k) * r.pitch;
        const uint32_t* src = RectTexels<uint32_t>(r, k);
        for (x = 0; x < r.n; x += 16) {
            const __mmask16 lanes = r.n - x >= 16 ? 0xFFFF : static_cast<__mmask16>((1u << (r.n - x)) - 1);
            const __m512i s = _mm512_maskz_loadu_epi32(lanes, src + x);
            const __m512i texelAlpha = _mm512_and_si512(s, alphaMask);
            const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(lanes, texelAlpha, alphaMask);
            if ((opaque | _mm512_mask_cmpeq_epi32_mask(lanes, texelAlpha, zero)) != lanes) return k;
            if (opaque == 0) continue;
            __m512i d = _mm512_maskz_loadu_epi32(opaque, out + 4 * x);
            if constexpr (!kAlphaTarget) d = _mm512_or_si512(d, alphaMask);
            const __m512i t = _mm512_or_si512(_mm512_and_si512(s, colorMask), alphaBits);
            const __m512i lo = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(t, zero), sa),
                                                _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), da));
            const __m512i hi = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(t, zero), sa),
                                                _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), da));
            __m512i v = _mm512_packus_epi16(Div255Masked(_mm512_add_epi16(lo, c127)), Div255Masked(_mm512_add_epi16(hi, c127)));
            if constexpr (!kAlphaTarget) v = _mm512_and_si512(v, colorMask);
            _mm512_mask_storeu_epi32(out + 4 * x, opaque, v);
        }
    }
    return k;
}

// Rows of whole groups of eight, which WriteSpan gives to WriteGroupsWide alone (no masked keyed
// groups first), all in one call.
template <bool kAlphaTarget, bool kBlend, bool kMultiply>
__attribute__((target("avx2"))) void WriteRectWide(const RectSpans& r, const StageMultiply& m) {
    for (int k = 0; k < r.rows; ++k) {
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<4>(r, k + kRectRowsAhead);
        GroupsWide<kAlphaTarget, kBlend, kMultiply>(r.out + static_cast<size_t>(k) * r.pitch, RectTexels<uint32_t>(r, k),
                                                    r.n, m);
    }
}
#endif

// Every row of a rectangle as WriteSpan writes it.
template <D3DFORMAT kTarget, bool kBlend, bool kMultiply>
void WriteRect(const RectSpans& r, const StageMultiply& m) {
    using T = PixelFormat<kTarget>;
    for (int k = 0; k < kRectRowsAhead && k < r.rows; ++k) PrefetchRectRow<T::kBytes>(r, k);
#if defined(RT_WIDE_ROWS)
    const bool masked = T::kBytes == 4 && kBlend && !kMultiply && WideRows() && MaskedStores();
    // A translucent blit of a keyed picture: one alpha for every texel drawn (see GroupsWide).
    const bool oneAlpha = T::kBytes == 4 && kBlend && kMultiply && WideRows() && MaskedStores() && m.r == 255 &&
                          m.g == 255 && m.b == 255 && m.a != 0 && m.a != 255;
    if constexpr (T::kBytes == 4)
        if (WideRows() && !masked && !oneAlpha && r.n % 8 == 0) return WriteRectWide<T::kAlpha, kBlend, kMultiply>(r, m);
#endif
    for (int k = 0; k < r.rows; ++k) {
#if defined(RT_WIDE_ROWS)
        if constexpr (T::kBytes == 4 && kBlend && !kMultiply)
            if (masked && (k = WriteKeyedRectMasked<T::kAlpha>(r, k)) == r.rows) return;
        if constexpr (T::kBytes == 4 && kBlend && kMultiply)
            if (oneAlpha) {
                int x = 0;
                if ((k = WriteTranslucentRectMasked<T::kAlpha>(r, k, m.a, x)) == r.rows) return;
                // The row's pixels from the first group with a texel of another alpha on.
                WriteSpan<kTarget, kBlend, kMultiply>(r.out + static_cast<size_t>(k) * r.pitch, x,
                                                      RectTexels<uint32_t>(r, k) + x, r.n - x, m);
                continue;
            }
#endif
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<T::kBytes>(r, k + kRectRowsAhead);
        WriteSpan<kTarget, kBlend, kMultiply>(r.out + static_cast<size_t>(k) * r.pitch, 0, RectTexels<uint32_t>(r, k),
                                              r.n, m);
    }
}

// Rows from a 16-bit texture into a 16-bit target when the stage leaves the colour channels alone:
// the texels are not widened. With no multiplication (the plain blit) an opaque texel is its pixel
// converted (the same format: itself, since narrowing a widened pixel gives it back) and a transparent
// one is left out; multiplied alpha (a translucent blit: texels of alpha 0 or 255, so alpha 0 or the
// factor) blends through tables of every pair of source and target channel values.
template <D3DFORMAT kTexture, D3DFORMAT kTarget>
struct Blend16Tables {
    using S = PixelFormat<kTexture>;
    using T = PixelFormat<kTarget>;
    static constexpr ChannelLayout ls = S::kLayout, lt = T::kLayout;
    uint32_t alpha = 256;
    uint8_t r[(ls.maxR + 1) * (lt.maxR + 1)], g[(ls.maxG + 1) * (lt.maxG + 1)], b[(ls.maxB + 1) * (lt.maxB + 1)];
    uint32_t a[2] = {};
    static uint8_t Mix(uint32_t s8, uint32_t d8, uint32_t alpha, uint32_t max) {
        return static_cast<uint8_t>(PackChannel(Div255(s8 * alpha + d8 * (255 - alpha) + 127), max));
    }
    void Build(uint32_t alpha_) {
        alpha = alpha_;
        for (uint32_t s = 0; s <= ls.maxR; ++s)
            for (uint32_t d = 0; d <= lt.maxR; ++d)
                r[s * (lt.maxR + 1) + d] = Mix(ExpandChannel(s, ls.maxR), ExpandChannel(d, lt.maxR), alpha, lt.maxR);
        for (uint32_t s = 0; s <= ls.maxG; ++s)
            for (uint32_t d = 0; d <= lt.maxG; ++d)
                g[s * (lt.maxG + 1) + d] = Mix(ExpandChannel(s, ls.maxG), ExpandChannel(d, lt.maxG), alpha, lt.maxG);
        for (uint32_t s = 0; s <= ls.maxB; ++s)
            for (uint32_t d = 0; d <= lt.maxB; ++d)
                b[s * (lt.maxB + 1) + d] = Mix(ExpandChannel(s, ls.maxB), ExpandChannel(d, lt.maxB), alpha, lt.maxB);
        if constexpr (T::kAlpha)
            for (uint32_t d = 0; d < 2; ++d) a[d] = uint32_t{Mix(alpha, d ? 255 : 0, alpha, lt.maxA)} << lt.shiftA;
    }
    uint32_t Blend(uint32_t s, uint32_t d) const {
        uint32_t v = uint32_t{r[((s >> ls.shiftR) & ls.maxR) * (lt.maxR + 1) + ((d >> lt.shiftR) & lt.maxR)]} << lt.shiftR |
                     uint32_t{g[((s >> ls.shiftG) & ls.maxG) * (lt.maxG + 1) + ((d >> lt.shiftG) & lt.maxG)]} << lt.shiftG |
                     uint32_t{b[((s >> ls.shiftB) & ls.maxB) * (lt.maxB + 1) + ((d >> lt.shiftB) & lt.maxB)]} << lt.shiftB;
        if constexpr (T::kAlpha) v |= a[(d >> lt.shiftA) & 1];
        return v;
    }
};

#if defined(__SSE2__)
// The whole groups of eight of a translucent A1R5G5B5 row into the same format: the arithmetic of
// Blend16Tables::Mix in 16-bit lanes, a texel of alpha 0 leaving its pixel. A 5-bit channel widens to
// (v * 255 + 15) / 31 = ((v * 255 + 15) * 33826) >> 20 (exact: v * 255 + 15 <= 7920, and 7920 times
// the error of 33826 / 2^20 against 1 / 31 is below 1 / 31); both divisions by 255 take the exact
// Div255 of 16-bit numbers. The target's alpha bit becomes alphaBits[its old value]. Returns the
// pixels written.
inline int BlendGroups1555(uint16_t* out, const uint16_t* src, int n, uint32_t alpha, const uint32_t (&alphaBits)[2]) {
    const __m128i c31 = _mm_set1_epi16(31), c255 = _mm_set1_epi16(255), c15 = _mm_set1_epi16(15),
                  c127 = _mm_set1_epi16(127), widen = _mm_set1_epi16(static_cast<short>(33826)),
                  reciprocal = _mm_set1_epi16(static_cast<short>(0x8081)),
                  sa = _mm_set1_epi16(static_cast<short>(alpha)), da = _mm_set1_epi16(static_cast<short>(255 - alpha)),
                  a0 = _mm_set1_epi16(static_cast<short>(alphaBits[0])),
                  a1 = _mm_set1_epi16(static_cast<short>(alphaBits[1]));
    auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, reciprocal), 7); };
    auto expand = [&](__m128i v) {
        return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(v, c255), c15), widen), 4);
    };
    auto mix = [&](__m128i t, __m128i d, int shift) {
        const __m128i s8 = expand(_mm_and_si128(_mm_srli_epi16(t, shift), c31));
        const __m128i d8 = expand(_mm_and_si128(_mm_srli_epi16(d, shift), c31));
        const __m128i x = div255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s8, sa), _mm_mullo_epi16(d8, da)), c127));
        return _mm_slli_epi16(div255(_mm_add_epi16(_mm_mullo_epi16(x, c31), c127)), shift);
    };
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        const __m128i keep = _mm_srai_epi16(t, 15);
        if (_mm_movemask_epi8(keep) == 0) continue;
        __m128i* to = reinterpret_cast<__m128i*>(out + k);
        const __m128i d = _mm_loadu_si128(to);
        const __m128i dAlpha = _mm_srai_epi16(d, 15);
        const __m128i v = _mm_or_si128(_mm_or_si128(mix(t, d, 10), mix(t, d, 5)),
                                       _mm_or_si128(mix(t, d, 0), _mm_or_si128(_mm_and_si128(dAlpha, a1),
                                                                               _mm_andnot_si128(dAlpha, a0))));
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, d)));
    }
    return k;
}
#endif

#if defined(RT_WIDE_ROWS)
// A keyed row of 16-bit texels into the same format under masks (AVX-512), 32 pixels at a time: the
// texels with their alpha bit set are stored, the others leave their pixels unread and unwritten.
template <int kShiftA>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"), always_inline)) inline void KeyedGroupsMasked16(
    uint8_t* row, const uint16_t* src, int n) {
    const __m512i bit = _mm512_set1_epi16(static_cast<short>(1u << kShiftA));
    uint16_t* out = reinterpret_cast<uint16_t*>(row);
    for (int k = 0; k < n; k += 32) {
        const __mmask32 lanes = n - k >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << (n - k)) - 1);
        const __m512i t = _mm512_maskz_loadu_epi16(lanes, src + k);
        _mm512_mask_storeu_epi16(out + k, _mm512_test_epi16_mask(t, bit), t);
    }
}

template <int kShiftA>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) void WriteKeyedGroupsMasked16(uint8_t* row, const uint16_t* src,
                                                                                       int n) {
    KeyedGroupsMasked16<kShiftA>(row, src, n);
}
#endif

template <D3DFORMAT kTexture, D3DFORMAT kTarget, bool kBlend, bool kMultiply>
void WriteSpan16(uint8_t* row, int x0, const uint16_t* src, int n, const StageMultiply& m) {
    using S = PixelFormat<kTexture>;
    using T = PixelFormat<kTarget>;
    static_assert(S::kBytes == 2 && T::kBytes == 2);
    constexpr bool kSame = kTexture == kTarget;
    uint16_t* out = reinterpret_cast<uint16_t*>(row) + x0;
    if constexpr (kBlend && kMultiply) {
        thread_local Blend16Tables<kTexture, kTarget> tables;
        if (tables.alpha != m.a) tables.Build(m.a);
        if (m.a == 0) return;
        int k = 0;
#if defined(__SSE2__)
        if constexpr (kSame && kTexture == D3DFMT_A1R5G5B5) k = BlendGroups1555(out, src, n, m.a, tables.a);
#endif
        for (; k < n; ++k) {
            const uint32_t t = src[k];
            if (S::kAlpha && ((t >> S::kLayout.shiftA) & 1) == 0) continue;
            uint16_t d;
            std::memcpy(&d, out + k, 2);
            const uint32_t v = m.a == 255 ? T::FromArgb(S::ToArgb(t)) : tables.Blend(t, d);
            std::memcpy(out + k, &v, 2);
        }
        return;
    }
    int k = 0;
#if defined(RT_WIDE_ROWS)
    if constexpr (kSame && !kMultiply && kBlend && S::kAlpha)
        if (MaskedStores()) return WriteKeyedGroupsMasked16<S::kLayout.shiftA>(row + 2 * x0, src, n);
#endif
#if defined(__SSE2__)
    if constexpr (kSame && !kMultiply) {
        for (; k + 8 <= n; k += 8) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            __m128i* to = reinterpret_cast<__m128i*>(out + k);
            if constexpr (kBlend && S::kAlpha) {
                // The alpha bit spread over its pixel: all ones for an opaque texel.
                const __m128i keep = _mm_srai_epi16(_mm_slli_epi16(t, 15 - S::kLayout.shiftA), 15);
                const int kept = _mm_movemask_epi8(keep);
                if (kept == 0) continue;
                if (kept != 0xFFFF) {
                    _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(keep, t), _mm_andnot_si128(keep, _mm_loadu_si128(to))));
                    continue;
                }
            }
            _mm_storeu_si128(to, t);
        }
    }
#endif
    for (; k < n; ++k) {
        const uint32_t t = src[k];
        uint32_t c = S::ToArgb(t);
        if constexpr (kMultiply) c = MultiplyArgb(c, m);
        if (kBlend && (c >> 24) == 0) continue;
        const uint32_t v = kSame && !kMultiply ? t : T::FromArgb(c);
        std::memcpy(out + k, &v, 2);
    }
}

// Every row of a rectangle of 16-bit texels as WriteSpan16 writes it.
#if defined(RT_WIDE_ROWS)
// The keyed rows of a rectangle of 16-bit texels under masks (see KeyedGroupsMasked16), in one call.
template <int kShiftA>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) void WriteKeyedRectMasked16(const RectSpans& r) {
    for (int k = 0; k < r.rows; ++k) {
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<2>(r, k + kRectRowsAhead);
        KeyedGroupsMasked16<kShiftA>(r.out + static_cast<size_t>(k) * r.pitch, RectTexels<uint16_t>(r, k), r.n);
    }
}
#endif

template <D3DFORMAT kTexture, D3DFORMAT kTarget, bool kBlend, bool kMultiply>
void WriteRect16(const RectSpans& r, const StageMultiply& m) {
    for (int k = 0; k < kRectRowsAhead && k < r.rows; ++k) PrefetchRectRow<2>(r, k);
#if defined(RT_WIDE_ROWS)
    if constexpr (kTexture == kTarget && kBlend && !kMultiply && PixelFormat<kTexture>::kAlpha)
        if (MaskedStores()) return WriteKeyedRectMasked16<PixelFormat<kTexture>::kLayout.shiftA>(r);
#endif
    for (int k = 0; k < r.rows; ++k) {
        if (k + kRectRowsAhead < r.rows) PrefetchRectRow<2>(r, k + kRectRowsAhead);
        WriteSpan16<kTexture, kTarget, kBlend, kMultiply>(r.out + static_cast<size_t>(k) * r.pitch, 0,
                                                          RectTexels<uint16_t>(r, k), r.n, m);
    }
}

// Texels widened to 0xAARRGGBB: a run of one texture row (columns first, first + step, ...), the
// columns of a table, or one texel per pixel anywhere in the texture.
template <D3DFORMAT kTexture>
void FetchRun(const uint8_t* row, int first, int step, int n, uint32_t* out) {
    using F = PixelFormat<kTexture>;
    for (int k = 0; k < n; ++k) out[k] = F::ToArgb(F::Read(row, first + k * step));
}

template <D3DFORMAT kTexture>
void FetchColumns(const uint8_t* row, const int* columns, int n, uint32_t* out) {
    using F = PixelFormat<kTexture>;
    for (int k = 0; k < n; ++k) out[k] = F::ToArgb(F::Read(row, columns[k]));
}

template <D3DFORMAT kTexture>
void FetchTexelsOneByOne(const PixelBuffer& texture, const int* tx, const int* ty, int n, uint32_t* out) {
    using F = PixelFormat<kTexture>;
    const uint8_t* const bits = texture.Bits();
    const size_t pitch = static_cast<size_t>(texture.Pitch());
    for (int k = 0; k < n; ++k) out[k] = F::ToArgb(F::Read(bits + ty[k] * pitch, tx[k]));
}

#if defined(RT_WIDE_ROWS)
// Eight 32-bit texels a step through a gather: a turned quad's texels lie anywhere in the texture.
// Offsets are carried in 32 bits (a texture is far below 2 GB).
template <D3DFORMAT kTexture>
__attribute__((target("avx2"))) void FetchTexelsGathered(const PixelBuffer& texture, const int* tx, const int* ty,
                                                         int n, uint32_t* out) {
    static_assert(PixelFormat<kTexture>::kBytes == 4);
    const int* const bits = reinterpret_cast<const int*>(texture.Bits());
    const __m256i pitch = _mm256_set1_epi32(texture.Pitch());
    const __m256i alpha = _mm256_set1_epi32(kTexture == D3DFMT_A8R8G8B8 ? 0 : static_cast<int>(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tx + k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ty + k));
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y, pitch), _mm256_slli_epi32(x, 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(_mm256_i32gather_epi32(bits, at, 1), alpha));
    }
    FetchTexelsOneByOne<kTexture>(texture, tx + k, ty + k, n - k, out + k);
}
#endif

// A row of a turned quad: its texel columns and rows move along it as two runs (see TexelRun).
struct TurnedRow {
    double uBase = 0, uStep = 0, vBase = 0, vStep = 0;
    DWORD addressU = 0, addressV = 0;
};

#if defined(RT_WIDE_ROWS) && defined(RT_WIDE_TEXEL_RUNS)
// The two runs of a turned row from pixel `first` on, for `n` pixels, in the fixed point of TexelRun.
struct TurnedRuns {
    int64_t su = 0, dsu = 0, sv = 0, dsv = 0;
    uint64_t guard = 0;
    int first = 0;
    // False when the coordinates are too large for the runs' fixed point.
    bool Start(const PixelBuffer& texture, const TurnedRow& t, int first_, int n) {
        first = first_;
        guard = RunGuard(n);
        return StartTexelRun(t.uBase, t.uStep, texture.Width(), first, n, su, dsu) &&
               StartTexelRun(t.vBase, t.vStep, texture.Height(), first, n, sv, dsv);
    }
    // Pixel k's texel the one-pixel way of the runs (RunTexel), as TexelRun's column and row pick it.
    template <D3DFORMAT kTexture>
    uint32_t Texel(const PixelBuffer& texture, const TurnedRow& t, int k) const {
        using F = PixelFormat<kTexture>;
        const int column = RunTexel(su + k * dsu, guard, t.uBase, t.uStep, first + k, texture.Width(), t.addressU);
        const int row = RunTexel(sv + k * dsv, guard, t.vBase, t.vStep, first + k, texture.Height(), t.addressV);
        return F::ToArgb(F::Read(texture.Bits() + row * static_cast<size_t>(texture.Pitch()), column));
    }
};

// The texels of a turned row's groups of eight pixels from pixel 0 on in one pass: the columns and
// rows of the two runs eight lanes at a time, and the texels gathered straight from them. A group
// with a lane near a texel edge or outside the texture takes each lane the one-pixel way, so every
// texel is the one TexelRun's column and row pick. Returns the pixels written.
template <D3DFORMAT kTexture>
__attribute__((target("avx2"))) int TurnedGroups8(const PixelBuffer& texture, const TurnedRow& t, const TurnedRuns& runs,
                                                  int n, uint32_t* out) {
    const uint32_t guard = static_cast<uint32_t>(runs.guard);
    RunLanes u(runs.su, runs.dsu, 0, texture.Width(), guard), v(runs.sv, runs.dsv, 0, texture.Height(), guard);
    const __m256i pitches = _mm256_set1_epi32(texture.Pitch());
    const __m256i alpha = _mm256_set1_epi32(kTexture == D3DFMT_A8R8G8B8 ? 0 : static_cast<int>(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i trusted = _mm256_and_si256(_mm256_and_si256(u.Trusted(), u.InTexture()),
                                                 _mm256_and_si256(v.Trusted(), v.InTexture()));
        if (_mm256_movemask_epi8(trusted) == -1) {
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(v.texel, pitches), _mm256_slli_epi32(u.texel, 2));
            const __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture.Bits()), at, 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(texels, alpha));
        } else {
            for (int j = k; j < k + 8; ++j) out[j] = runs.Texel<kTexture>(texture, t, j);
        }
        u.Advance();
        v.Advance();
    }
    return k;
}

// The same sixteen lanes at a time with AVX-512, where the gather weighs less against the lanes' work.
// GCC 12's own AVX-512 header hands the shift and gather builtins an undefined vector (`__Y = __Y`)
// for the lanes their all-ones mask never takes; inlined here, -Wmaybe-uninitialized takes that for
// a read of an uninitialised value. No lane of ours is uninitialised: the warning is off for this
// function alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <D3DFORMAT kTexture>
__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) int TurnedGroups16(const PixelBuffer& texture,
                                                                              const TurnedRow& t,
                                                                              const TurnedRuns& runs, int n,
                                                                              uint32_t* out) {
    const uint32_t guard = static_cast<uint32_t>(runs.guard);
    RunLanes16 u(runs.su, runs.dsu, texture.Width(), guard), v(runs.sv, runs.dsv, texture.Height(), guard);
    const __m512i pitches = _mm512_set1_epi32(texture.Pitch());
    const __m512i alpha = _mm512_set1_epi32(kTexture == D3DFMT_A8R8G8B8 ? 0 : static_cast<int>(0xFF000000u));
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        if ((u.Trusted() & v.Trusted()) == 0xFFFF) {
            const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(v.texel, pitches), _mm512_slli_epi32(u.texel, 2));
            _mm512_storeu_si512(out + k, _mm512_or_si512(_mm512_i32gather_epi32(at, texture.Bits(), 1), alpha));
        } else {
            for (int j = k; j < k + 16; ++j) out[j] = runs.Texel<kTexture>(texture, t, j);
        }
        u.Advance();
        v.Advance();
    }
    return k;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A turned row's texels in one pass, the groups by `groups` and the pixels after them one by one.
// False, with nothing written, when the coordinates are too large for the runs' fixed point.
template <D3DFORMAT kTexture>
bool FetchTurnedGathered(int (*groups)(const PixelBuffer&, const TurnedRow&, const TurnedRuns&, int, uint32_t*),
                         const PixelBuffer& texture, const TurnedRow& t, int first, int n, uint32_t* out) {
    static_assert(PixelFormat<kTexture>::kBytes == 4);
    TurnedRuns runs;
    if (!runs.Start(texture, t, first, n)) return false;
    for (int k = groups(texture, t, runs, n, out); k < n; ++k) out[k] = runs.Texel<kTexture>(texture, t, k);
    return true;
}
#endif

// The texels of pixels first ... first + n - 1 of a turned quad's row, in one pass where the processor
// gathers (FetchTurnedGathered); false where the caller lists the columns and rows itself.
template <D3DFORMAT kTexture>
bool FetchTurned(const PixelBuffer& texture, const TurnedRow& t, int first, int n, uint32_t* out) {
#if defined(RT_WIDE_ROWS) && defined(RT_WIDE_TEXEL_RUNS)
    if constexpr (PixelFormat<kTexture>::kBytes == 4)
        if (WideRows())
            return FetchTurnedGathered<kTexture>(MaskedStores() ? &TurnedGroups16<kTexture> : &TurnedGroups8<kTexture>,
                                                 texture, t, first, n, out);
#endif
    return false;
}

// Texels at the given columns and rows, through a gather where the processor has one (tests turn
// WideRows off to check the one-by-one way against it).
template <D3DFORMAT kTexture>
void FetchTexels(const PixelBuffer& texture, const int* tx, const int* ty, int n, uint32_t* out) {
#if defined(RT_WIDE_ROWS)
    if constexpr (PixelFormat<kTexture>::kBytes == 4)
        if (WideRows()) return FetchTexelsGathered<kTexture>(texture, tx, ty, n, out);
#endif
    FetchTexelsOneByOne<kTexture>(texture, tx, ty, n, out);
}

}  // namespace platform::d3d
