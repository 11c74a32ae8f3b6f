// The row loops and texel runs of the software Direct3D device against the pipeline's own formulas:
// every input where the input space is small enough, a large random sample elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "platform/d3d/PixelPipeline.h"
#include "platform/d3d/SpanKernels.h"
#include "platform/d3d/TexelAddress.h"

// The file keeps its names to itself: the unity build compiles it with its neighbours.
namespace span_kernels_test {

using namespace platform;
using namespace platform::d3d;

namespace {

TEST(Div255Test, EqualsTheDivisionForEveryNumeratorTheBlendMakes) {
    // The largest numerator is 255 * 255 + 127 = 65152; the identity holds up to 65534.
    for (uint32_t x = 0; x <= 65534; ++x) ASSERT_EQ(Div255(x), x / 255) << x;
}

TEST(Div255Test, MultiplyAndBlendMatchThePipelineForEveryInput) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) {
            StageMultiply m{b, b, b, b};
            ASSERT_EQ(MultiplyArgb(a * 0x01010101u, m), Mul255(a, b) * 0x01010101u) << a << " " << b;
        }
    // Every source channel, destination channel and source alpha.
    for (uint32_t sa = 0; sa < 256; ++sa)
        for (uint32_t s = 0; s < 256; ++s)
            for (uint32_t d = 0; d < 256; ++d) {
                const uint32_t got = BlendArgb(sa << 24 | s, d);
                ASSERT_EQ(got & 0xFF, BlendChannel(s, d, BlendFactor(D3DBLEND_SRCALPHA, sa),
                                                   BlendFactor(D3DBLEND_INVSRCALPHA, sa)))
                    << sa << " " << s << " " << d;
            }
}

template <D3DFORMAT kFormat>
void ExpectFormatMatchesTheLayout() {
    using F = PixelFormat<kFormat>;
    const ChannelLayout l = F::kLayout;
    if (F::kBytes == 2)
        for (uint32_t v = 0; v < 65536; ++v) {
            // Bits outside the channels (the unused top bit of X1R5G5B5-like layouts) are ignored alike.
            ASSERT_EQ(F::ToArgb(v), ExpandArgb(v, l)) << kFormat << " " << v;
        }
    for (uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
        const uint32_t c = ((rgb * 7) & 0xFF) << 24 | rgb;
        ASSERT_EQ(F::FromArgb(c), PackArgb(c, l)) << kFormat << " " << c;
    }
}

TEST(PixelFormatTest, TablesWidenAndNarrowAsTheLayoutFunctionsDo) {
    ExpectFormatMatchesTheLayout<D3DFMT_A8R8G8B8>();
    ExpectFormatMatchesTheLayout<D3DFMT_X8R8G8B8>();
    ExpectFormatMatchesTheLayout<D3DFMT_A1R5G5B5>();
    ExpectFormatMatchesTheLayout<D3DFMT_R5G6B5>();
}

// The general path's arithmetic for one pixel: the stage's multiplication, then the blend of the
// widened destination, narrowed to the target.
template <D3DFORMAT kTarget>
uint32_t ReferencePixel(uint32_t texel, uint32_t dst, bool blend, const StageMultiply& m) {
    const ChannelLayout l = PixelFormat<kTarget>::kLayout;
    Color8 t = FromArgb(texel);
    Color8 out{Mul255(t.a, m.a), Mul255(t.r, m.r), Mul255(t.g, m.g), Mul255(t.b, m.b)};
    if (blend) {
        if (out.a == 0) return dst;
        if (out.a != 255) {
            const Color8 d = FromArgb(ExpandArgb(dst, l));
            const uint32_t sf = out.a, df = 255 - out.a;
            out = Color8{BlendChannel(out.a, d.a, sf, df), BlendChannel(out.r, d.r, sf, df),
                         BlendChannel(out.g, d.g, sf, df), BlendChannel(out.b, d.b, sf, df)};
        }
    }
    return PackArgb(ToArgb(out), l);
}

template <D3DFORMAT kTarget>
void ExpectSpansMatchTheReference(std::mt19937& rng, bool keyed = false) {
    using T = PixelFormat<kTarget>;
    const uint32_t mask = T::kBytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int round = 0; round < 3000; ++round) {
        const int n = static_cast<int>(rng() % 41), x0 = static_cast<int>(rng() % 5);
        std::vector<uint32_t> src(n);
        for (uint32_t& c : src) {
            // Runs of transparent and opaque texels as sprites have them, and some in between.
            const uint32_t kind = rng() % (keyed ? 2 : 4);
            const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
            c = alpha << 24 | (rng() & 0xFFFFFF);
        }
        if (round % 3 == 0)
            for (uint32_t& c : src) c = (src.empty() ? 0 : src[0] & 0xFF000000u) | (c & 0xFFFFFF);
        StageMultiply m;
        const bool multiply = round % 2 == 1;
        auto channel = [&rng] { return static_cast<uint32_t>(rng() & 0xFF); };
        // Every channel multiplied, or (a translucent blit in white) alpha alone.
        if (multiply) m = {rng() % 3 == 0 ? 255 : channel(), channel(), channel(), channel()};
        if (multiply && round % 4 == 1) m.r = m.g = m.b = 255;
        for (bool blend : {true, false}) {
            std::vector<uint8_t> row(T::kBytes * (x0 + n + 3));
            for (uint8_t& b : row) b = static_cast<uint8_t>(rng());
            std::vector<uint8_t> expect = row;
            for (int k = 0; k < n; ++k)
                T::Write(expect.data(), x0 + k,
                         ReferencePixel<kTarget>(src[k], T::Read(expect.data(), x0 + k), blend, m) & mask);
            if (blend)
                multiply ? WriteSpan<kTarget, true, true>(row.data(), x0, src.data(), n, m)
                         : WriteSpan<kTarget, true, false>(row.data(), x0, src.data(), n, m);
            else
                multiply ? WriteSpan<kTarget, false, true>(row.data(), x0, src.data(), n, m)
                         : WriteSpan<kTarget, false, false>(row.data(), x0, src.data(), n, m);
            ASSERT_EQ(row, expect) << "format " << kTarget << " round " << round << " blend " << blend;
        }
    }
}

TEST(WriteSpanTest, EveryTargetFormatWritesThePipelinesPixels) {
    std::mt19937 rng(22);
    ExpectSpansMatchTheReference<D3DFMT_A8R8G8B8>(rng);
    ExpectSpansMatchTheReference<D3DFMT_X8R8G8B8>(rng);
    ExpectSpansMatchTheReference<D3DFMT_A1R5G5B5>(rng);
    ExpectSpansMatchTheReference<D3DFMT_R5G6B5>(rng);
}

#if defined(RT_WIDE_ROWS)
// The four-pixel loop, which processors without AVX2 take, against the same reference.
TEST(WriteSpanTest, TheFourPixelLoopWritesThePipelinesPixelsToo) {
    const bool wide = WideRows();
    WideRows() = false;
    std::mt19937 rng(23);
    ExpectSpansMatchTheReference<D3DFMT_A8R8G8B8>(rng);
    ExpectSpansMatchTheReference<D3DFMT_X8R8G8B8>(rng);
    WideRows() = wide;
}
#endif

// Runs the cases with masked stores off and, where the processor has them, on; the setting comes back.
template <typename Cases>
void WithAndWithoutMaskedStores(Cases&& cases) {
#if defined(RT_WIDE_ROWS)
    const bool masked = MaskedStores();
    for (bool on : {false, masked}) {
        MaskedStores() = on;
        cases();
    }
    MaskedStores() = masked;
#else
    cases();
#endif
}

// A keyed picture's texels are transparent or opaque alone: groups of both take the store that leaves
// the transparent pixels, masked or choosing between texel and target.
TEST(WriteSpanTest, KeyedTexelsLeaveTheTransparentPixelsEitherWay) {
    WithAndWithoutMaskedStores([] {
        std::mt19937 rng(24);
        ExpectSpansMatchTheReference<D3DFMT_A8R8G8B8>(rng, true);
        ExpectSpansMatchTheReference<D3DFMT_X8R8G8B8>(rng, true);
        ExpectSpansMatchTheReference<D3DFMT_R5G6B5>(rng, true);
    });
}

// Rows of 16-bit texels into 16-bit targets, for every alpha factor of a translucent blit and none.
template <D3DFORMAT kTexture, D3DFORMAT kTarget>
void ExpectSixteenBitSpansMatchTheReference(std::mt19937& rng) {
    using S = PixelFormat<kTexture>;
    using T = PixelFormat<kTarget>;
    for (uint32_t alpha = 0; alpha <= 256; ++alpha) {
        const bool multiply = alpha < 256;
        const StageMultiply m{multiply ? alpha : 255, 255, 255, 255};
        const int n = 1 + static_cast<int>(rng() % 40);
        std::vector<uint16_t> src(n);
        for (uint16_t& t : src) t = static_cast<uint16_t>(rng());
        for (bool blend : {true, false}) {
            std::vector<uint8_t> row(2 * (n + 2));
            for (uint8_t& b : row) b = static_cast<uint8_t>(rng());
            std::vector<uint8_t> expect = row;
            for (int k = 0; k < n; ++k)
                T::Write(expect.data(), 1 + k,
                         ReferencePixel<kTarget>(S::ToArgb(src[k]), T::Read(expect.data(), 1 + k), blend, m) & 0xFFFF);
            if (blend)
                multiply ? WriteSpan16<kTexture, kTarget, true, true>(row.data(), 1, src.data(), n, m)
                         : WriteSpan16<kTexture, kTarget, true, false>(row.data(), 1, src.data(), n, m);
            else
                multiply ? WriteSpan16<kTexture, kTarget, false, true>(row.data(), 1, src.data(), n, m)
                         : WriteSpan16<kTexture, kTarget, false, false>(row.data(), 1, src.data(), n, m);
            ASSERT_EQ(row, expect) << kTexture << " onto " << kTarget << " alpha " << alpha << " blend " << blend;
        }
    }
}

TEST(WriteSpanTest, SixteenBitTexelsGoStraightIntoSixteenBitTargets) {
    std::mt19937 rng(16);
    WithAndWithoutMaskedStores([&] {
        for (int round = 0; round < 20; ++round) {
            ExpectSixteenBitSpansMatchTheReference<D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5>(rng);
            ExpectSixteenBitSpansMatchTheReference<D3DFMT_A1R5G5B5, D3DFMT_R5G6B5>(rng);
            ExpectSixteenBitSpansMatchTheReference<D3DFMT_R5G6B5, D3DFMT_A1R5G5B5>(rng);
            ExpectSixteenBitSpansMatchTheReference<D3DFMT_R5G6B5, D3DFMT_R5G6B5>(rng);
        }
    });
}

// A rectangle's rows drawn by one call are the rows WriteSpan draws one by one: keyed rows (masked or
// not), a row with a translucent texel among keyed ones, texture rows out of order and repeated, or
// running on from the first.
template <D3DFORMAT kTarget, bool kBlend, bool kMultiply>
void ExpectRectMatchesItsRows(std::mt19937& rng, const StageMultiply& m) {
    using T = PixelFormat<kTarget>;
    constexpr int kTexW = 40, kTexH = 12, kRows = 9, kPitchPixels = 50;
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(rng() % 37), first = static_cast<int>(rng() % (kTexW - n + 1));
        std::vector<uint32_t> texture(kTexW * kTexH);
        for (uint32_t& c : texture) c = (rng() % 2 ? 0xFF000000u : 0u) | (rng() & 0xFFFFFF);
        if (round % 2) texture[rng() % texture.size()] = 0x80000000u | (rng() & 0xFFFFFF);
        std::vector<int> texRows(kRows);
        for (int& r : texRows) r = static_cast<int>(rng() % kTexH);
        // Every fourth round the rows run on one by one, given as no table but the first row.
        const bool consecutive = round % 4 == 3;
        if (consecutive) std::iota(texRows.begin(), texRows.end(), static_cast<int>(rng() % (kTexH - kRows + 1)));
        std::vector<uint8_t> target(T::kBytes * kPitchPixels * kRows);
        for (uint8_t& b : target) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> expect = target;
        const int x0 = static_cast<int>(rng() % (kPitchPixels - n + 1));
        for (int k = 0; k < kRows; ++k)
            WriteSpan<kTarget, kBlend, kMultiply>(expect.data() + T::kBytes * kPitchPixels * k, x0,
                                                  texture.data() + kTexW * texRows[k] + first, n, m);
        RectSpans r;
        r.out = target.data() + T::kBytes * x0;
        r.pitch = T::kBytes * kPitchPixels;
        r.rows = kRows;
        r.n = n;
        r.texels = reinterpret_cast<const uint8_t*>(texture.data() + first + (consecutive ? kTexW * texRows[0] : 0));
        r.texPitch = 4 * kTexW;
        r.texRows = consecutive ? nullptr : texRows.data();
        WriteRect<kTarget, kBlend, kMultiply>(r, m);
        ASSERT_EQ(target, expect) << "format " << kTarget << " round " << round;
    }
}

template <D3DFORMAT kTexture, D3DFORMAT kTarget, bool kMultiply>
void ExpectRect16MatchesItsRows(std::mt19937& rng, const StageMultiply& m) {
    constexpr int kTexW = 40, kTexH = 12, kRows = 9, kPitchPixels = 50;
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(rng() % 37), first = static_cast<int>(rng() % (kTexW - n + 1));
        std::vector<uint16_t> texture(kTexW * kTexH);
        for (uint16_t& t : texture) t = static_cast<uint16_t>(rng());
        std::vector<int> texRows(kRows);
        for (int& r : texRows) r = static_cast<int>(rng() % kTexH);
        // Every fourth round the rows run on one by one, given as no table but the first row.
        const bool consecutive = round % 4 == 3;
        if (consecutive) std::iota(texRows.begin(), texRows.end(), static_cast<int>(rng() % (kTexH - kRows + 1)));
        std::vector<uint8_t> target(2 * kPitchPixels * kRows);
        for (uint8_t& b : target) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> expect = target;
        const int x0 = static_cast<int>(rng() % (kPitchPixels - n + 1));
        for (int k = 0; k < kRows; ++k)
            WriteSpan16<kTexture, kTarget, true, kMultiply>(expect.data() + 2 * kPitchPixels * k, x0,
                                                            texture.data() + kTexW * texRows[k] + first, n, m);
        RectSpans r;
        r.out = target.data() + 2 * x0;
        r.pitch = 2 * kPitchPixels;
        r.rows = kRows;
        r.n = n;
        r.texels = reinterpret_cast<const uint8_t*>(texture.data() + first + (consecutive ? kTexW * texRows[0] : 0));
        r.texPitch = 2 * kTexW;
        r.texRows = consecutive ? nullptr : texRows.data();
        WriteRect16<kTexture, kTarget, true, kMultiply>(r, m);
        ASSERT_EQ(target, expect) << kTexture << " onto " << kTarget << " round " << round;
    }
}

TEST(WriteRectTest, EveryRowIsTheRowWriteSpanWrites) {
    std::mt19937 rng(45);
    const StageMultiply half{128, 255, 255, 255};
    WithAndWithoutMaskedStores([&] {
        ExpectRectMatchesItsRows<D3DFMT_X8R8G8B8, true, false>(rng, StageMultiply{});
        ExpectRectMatchesItsRows<D3DFMT_A8R8G8B8, true, false>(rng, StageMultiply{});
        ExpectRectMatchesItsRows<D3DFMT_X8R8G8B8, true, true>(rng, half);
        ExpectRectMatchesItsRows<D3DFMT_A8R8G8B8, true, true>(rng, half);
        ExpectRectMatchesItsRows<D3DFMT_X8R8G8B8, false, false>(rng, StageMultiply{});
        ExpectRectMatchesItsRows<D3DFMT_R5G6B5, true, false>(rng, StageMultiply{});
        ExpectRect16MatchesItsRows<D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, false>(rng, StageMultiply{});
    });
    ExpectRect16MatchesItsRows<D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, false>(rng, StageMultiply{});
    ExpectRect16MatchesItsRows<D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, true>(rng, half);
}

TEST(TexelRunTest, RunsPickTheTexelsOfTexelIndex) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    auto check = [](double base, double step, int size, DWORD address, int first, int count) {
        std::vector<int> got(count);
        TexelRun(base, step, size, address, first, count, got.data());
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(got[k], TexelIndex(base + step * (first + k), size, address))
                << base << " " << step << " " << size << " " << first << " " << k;
        // A run found to go on one by one without listing it is the run listed.
        int t = -1;
        if (TexelRunForward(base, step, size, first, count, t)) {
            for (int k = 0; k < count; ++k) ASSERT_EQ(got[k], t + k) << base << " " << step << " " << size << " " << k;
        }
    };
    const int sizes[] = {1, 3, 32, 64, 100, 256, 640, 1024};
    for (int round = 0; round < 4000; ++round) {
        const int size = sizes[rng() % std::size(sizes)];
        const DWORD address = rng() % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        const int first = static_cast<int>(rng() % 1300) - 300, count = static_cast<int>(rng() % 700);
        double step;
        switch (round % 5) {
        case 0: step = 1.0 / size; break;                               // one texel per pixel
        case 1: step = -1.0 / size; break;                              // mirrored
        case 2: step = (0.5 + static_cast<int>(rng() % 8)) / size; break;  // whole and half steps
        case 3: step = static_cast<float>(unit(rng) * 4 - 2) / size; break;
        default: step = unit(rng) * 0.01 - 0.005; break;
        }
        // Bases that put pixel centres on texel edges (the program's halved and doubled blits do), and
        // arbitrary ones.
        const double base = round % 3 == 0
                                ? (static_cast<int>(rng() % 2000) - 1000) / (2.0 * size) - step * first
                                : static_cast<float>(unit(rng) * 8 - 4);
        check(base, step, size, address, first, count);
    }
    // Coordinates too large for the fixed-point run fall back to TexelIndex itself.
    check(3e9, 1e-3, 1024, D3DTADDRESS_WRAP, 0, 50);
    check(0.25, 1e6, 64, D3DTADDRESS_WRAP, -20, 50);
}

// The columns of an unscaled blit as a quad gives them (corners between pixel centres, coordinates
// as floats) are found to run on one by one from the blit's first column, whatever the texture's size.
TEST(TexelRunTest, UnscaledBlitsRunForwardFromTheirFirstColumn) {
    for (int size : {32, 100, 256, 640, 1000})
        for (int sx : {0, 5, 31})
            for (int width : {1, 16, 31})
                for (int left : {0, 7, 301}) {
                    if (sx + width > size) continue;
                    const float u0 = static_cast<float>(sx) / size, u1 = static_cast<float>(sx + width) / size;
                    const double step = (static_cast<double>(u1) - u0) / width, base = u0 - step * (left - 0.5);
                    int t = -1;
                    ASSERT_TRUE(TexelRunForward(base, step, size, left, width, t)) << size << " " << sx << " " << width;
                    EXPECT_EQ(t, sx);
                    std::vector<int> listed(width);
                    TexelRun(base, step, size, D3DTADDRESS_CLAMP, left, width, listed.data());
                    EXPECT_EQ(listed.front(), sx);
                    EXPECT_EQ(listed.back(), sx + width - 1);
                }
    // Halved, mirrored and out of the texture: not such a run.
    int t = -1;
    EXPECT_FALSE(TexelRunForward(0.5 / 64, 0.5 / 64, 64, 0, 16, t));
    EXPECT_FALSE(TexelRunForward(31.5 / 64, -1.0 / 64, 64, 0, 16, t));
    EXPECT_FALSE(TexelRunForward(60.5 / 64, 1.0 / 64, 64, 0, 16, t));
}

// Texels fetched at scattered columns and rows (a turned quad's), for every count from 1 to 40 (whole
// groups of eight, partial ones, counts shorter than a group), including the texture's corners and
// texels whose top byte is 0 or 255: the gathered fetch gives exactly the one-by-one texels, widened
// as each 32-bit format says, and writes nothing past the count.
template <D3DFORMAT kFormat>
void CheckGatheredTexels() {
    if (!WideRows()) GTEST_SKIP() << "no gather here";
    constexpr int kW = 37, kH = 23;
    PixelBuffer texture(kW, kH, 4);
    std::mt19937 random(45);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t v = static_cast<uint32_t>(random());
            if (x % 3 == 0) v &= 0x00FFFFFFu;
            if (y % 3 == 1) v |= 0xFF000000u;
            std::memcpy(texture.Row(y) + 4 * x, &v, 4);
        }
    for (int n = 1; n <= 40; ++n) {
        std::vector<int> tx(n), ty(n);
        for (int k = 0; k < n; ++k) {
            tx[k] = static_cast<int>(random() % kW);
            ty[k] = static_cast<int>(random() % kH);
        }
        tx[0] = 0, ty[0] = 0, tx[n - 1] = kW - 1, ty[n - 1] = kH - 1;
        std::vector<uint32_t> gathered(n + 8, 0x5A5A5A5Au), oneByOne(n + 8, 0x5A5A5A5Au);
        FetchTexels<kFormat>(texture, tx.data(), ty.data(), n, gathered.data());
        FetchTexelsOneByOne<kFormat>(texture, tx.data(), ty.data(), n, oneByOne.data());
        ASSERT_EQ(gathered, oneByOne) << n;
        for (int k = 0; k < n; ++k) {
            uint32_t v;
            std::memcpy(&v, texture.Row(ty[k]) + 4 * tx[k], 4);
            ASSERT_EQ(oneByOne[k], kFormat == D3DFMT_A8R8G8B8 ? v : v | 0xFF000000u) << n << " " << k;
        }
    }
}

TEST(FetchTexelsTest, GatheredTexelsAreTheOneByOneTexels) {
    CheckGatheredTexels<D3DFMT_A8R8G8B8>();
    CheckGatheredTexels<D3DFMT_X8R8G8B8>();
}

// A turned row's texels fetched in one pass are the texels at the columns and rows of its two runs,
// listed: turned by every angle and scaled, pixel centres on texel edges (a quarter turn of an even
// picture puts them there), wrapped and clamped, leaving the texture, in short rows and long ones.
template <D3DFORMAT kFormat>
void CheckTurnedTexels(int w, int h) {
    PixelBuffer texture(w, h, 4);
    std::mt19937 random(static_cast<uint32_t>(w * 131 + h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = static_cast<uint32_t>(random());
            std::memcpy(texture.Row(y) + 4 * x, &v, 4);
        }
    std::uniform_real_distribution<double> unit(0, 1);
    int fetched = 0;
    for (int round = 0; round < 600; ++round) {
        const double angle = round % 4 == 0 ? (round / 4 % 4) * 1.5707963267948966 : unit(random) * 6.283185307179586;
        const double scale = round % 3 == 0 ? 1 : 0.25 + unit(random) * 3;
        TurnedRow t;
        t.uStep = std::cos(angle) / scale / w;
        t.vStep = std::sin(angle) / scale / h;
        const int first = static_cast<int>(random() % 600) - 100;
        const int n = round % 5 == 0 ? 512 : 1 + static_cast<int>(random() % 80);
        // The middle pixel where a texel begins (the coordinate that sampling rounds to its edge, at
        // which the run's fixed point and the doubles of TexelIndex may part), or anywhere near the
        // texture.
        const double middle = first + n / 2;
        const bool edge = round % 5 != 1;
        const double u = edge ? (static_cast<int>(random() % (2 * w)) - w / 2 - 1.0 / 512) / w : unit(random) * 1.5 - 0.25;
        const double v = edge ? (static_cast<int>(random() % (2 * h)) - h / 2 - 1.0 / 512) / h : unit(random) * 1.5 - 0.25;
        t.uBase = u - t.uStep * middle;
        t.vBase = v - t.vStep * middle;
        t.addressU = random() % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        t.addressV = random() % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        std::vector<int> columns(n), rows(n);
        TexelRun(t.uBase, t.uStep, w, t.addressU, first, n, columns.data());
        TexelRun(t.vBase, t.vStep, h, t.addressV, first, n, rows.data());
        std::vector<uint32_t> expect(n + 8, 0x5A5A5A5Au), got(n + 8, 0x5A5A5A5Au);
        FetchTexelsOneByOne<kFormat>(texture, columns.data(), rows.data(), n, expect.data());
        if (!FetchTurned<kFormat>(texture, t, first, n, got.data())) continue;
        ++fetched;
        ASSERT_EQ(got, expect) << w << " x " << h << " round " << round;
    }
    if (WideRows()) {
        EXPECT_EQ(fetched, 600);
    }
}

// Sixteen lanes at a time under AVX-512 (with masked stores) and eight with AVX2.
TEST(FetchTexelsTest, TurnedRowsFetchTheTexelsOfTheirListedColumnsAndRows) {
    WithAndWithoutMaskedStores([] {
        CheckTurnedTexels<D3DFMT_A8R8G8B8>(64, 32);
        CheckTurnedTexels<D3DFMT_X8R8G8B8>(37, 23);
        CheckTurnedTexels<D3DFMT_A8R8G8B8>(640, 480);
    });
}

}  // namespace

}  // namespace span_kernels_test
