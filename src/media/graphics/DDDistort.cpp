#include "media/graphics/DDDistort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSoftPixels.h"
#include "media/graphics/RotateRows.h"

namespace {

// A source pixel copied by a Direct3D software way: the add colour, then the destination's layout.
uint32_t CopyD3D(const DDSoftPixels& px, uint32_t v) { return px.ToDstLayout(px.AddColor(v)); }

int Clamp(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

// a / b rounded down and up, b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// Channel sums and the count of the pixels that went into them, summed along a row. The running
// totals may wrap around; a window's sum, taken as a difference of totals, is exact all the same.
struct BlurSum {
    uint32_t r = 0, g = 0, b = 0, n = 0;
};

}  // namespace

namespace {

// The pixels of one depth and back end, for the blur's loops: which format is fixed when the loops
// are compiled, so that no pixel asks again, and the loops over whole rows can be vectorised.
template <int kBytes, bool kD3D>
struct BlurFormat {
    static constexpr int kSize = kBytes;
    explicit BlurFormat(const DDSoftPixels& px) {
        if constexpr (kBytes == 2) {
            shiftR = cmSurface.nShiftR;
            shiftG = cmSurface.nShiftG;
            shiftB = cmSurface.nShiftB;
            maxR = static_cast<uint32_t>(cmSurface.nMaxR);
            maxG = static_cast<uint32_t>(cmSurface.nMaxG);
            maxB = static_cast<uint32_t>(cmSurface.nMaxB);
        }
        if (px.m_bAdd)
            add = {static_cast<uint32_t>(px.m_add.r), static_cast<uint32_t>(px.m_add.g),
                   static_cast<uint32_t>(px.m_add.b)};
        backLayout = px.m_bBackLayout;
        if (backLayout) back = cmBackBuffer;
    }
    uint32_t Read(const BYTE* row, int x) const {
        if constexpr (kBytes == 2) {
            return static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        } else {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            return v;
        }
    }
    bool Transparent(uint32_t v) const {
        if constexpr (!kD3D) return (kBytes == 4 ? v & 0xFFFFFF : v) == transmit;
        if constexpr (kBytes == 2) return (v & 0xA000) == 0;
        return (v >> 24) == 0;
    }
#if defined(__GNUC__)
    // All ones in the lanes of the pixels that pass the transparency test.
    template <class Lanes>
    Lanes Keep(Lanes v) const {
        if constexpr (!kD3D) return (Lanes)((kBytes == 4 ? v & 0xFFFFFF : v) != transmit);
        if constexpr (kBytes == 2) return (Lanes)((v & 0xA000) != 0);
        return (Lanes)((v >> 24) != 0);
    }
#endif
    // Channels of one pixel, or of a vector of them.
    template <class T>
    T R(T v) const {
        if constexpr (kBytes == 4) return v >> 16 & 0xFF;
        return v >> shiftR & maxR;
    }
    template <class T>
    T G(T v) const {
        if constexpr (kBytes == 4) return v >> 8 & 0xFF;
        return v >> shiftG & maxG;
    }
    template <class T>
    T B(T v) const {
        if constexpr (kBytes == 4) return v & 0xFF;
        return v >> shiftB & maxB;
    }
    uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) const {
        if constexpr (kBytes == 4) return r << 16 | g << 8 | b;
        return r << shiftR | g << shiftG | b << shiftB;
    }
    // Writes a computed colour at pixel x of a destination row: under Direct3D with the add colour
    // (a zero colour when there is none) and opaque, in the back buffer's layout where it has its own.
    void Put(BYTE* row, int x, uint32_t r, uint32_t g, uint32_t b) const {
        uint32_t v;
        if constexpr (kD3D) {
            if constexpr (kBytes == 4) {
                v = 0xFF000000u | Pack(std::min(r + add.r, 255u), std::min(g + add.g, 255u), std::min(b + add.b, 255u));
            } else {
                r = std::min(r + add.r, maxR), g = std::min(g + add.g, maxG), b = std::min(b + add.b, maxB);
                v = backLayout ? r << back.nShiftR | (g * 2) << back.nShiftG | b << back.nShiftB
                               : Pack(r, g, b) | 0x8000;
            }
        } else if constexpr (kBytes == 4) {
            v = (Read(row, x) & 0xFF000000u) | Pack(r, g, b);
        } else {
            v = Pack(r, g, b);
        }
        if constexpr (kBytes == 2) {
            row[2 * x] = static_cast<BYTE>(v);
            row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        } else {
            std::memcpy(row + 4 * x, &v, 4);
        }
    }

    // Kept here: a global would be read again after every store into the sums.
    uint32_t transmit = dwTransmit;
    int shiftR = 0, shiftG = 0, shiftB = 0;
    uint32_t maxR = 255, maxG = 255, maxB = 255;
    struct {
        uint32_t r = 0, g = 0, b = 0;
    } add;
    bool backLayout = false;
    DDCOLORMASK back{};
};

// The sums of the window's columns, one array per channel so that a source row is added or taken
// away four columns at a time.
struct BlurColumns {
    uint32_t *r, *g, *b, *n;
};

#if defined(__GNUC__)
// Four pixels at once where the compiler offers vectors of its own; other compilers take the
// pixel-by-pixel loop, which gives the same sums.
using BlurLanes = uint32_t __attribute__((vector_size(16)));
#endif

template <bool kAdd, class Format>
void BlurAddRow(const Format& f, const BYTE* in, int cols, bool keyed, const BlurColumns& c) {
    const uint32_t keepAll = keyed ? 0 : ~0u;
    const Format format = f;
    int k = 0;
#if defined(__GNUC__)
    auto take = [&k](uint32_t* sums, BlurLanes part) {
        BlurLanes v;
        std::memcpy(&v, sums + k, sizeof v);
        v = kAdd ? v + part : v - part;
        std::memcpy(sums + k, &v, sizeof v);
    };
    for (; k + 4 <= cols; k += 4) {
        const BlurLanes v{format.Read(in, k), format.Read(in, k + 1), format.Read(in, k + 2), format.Read(in, k + 3)};
        const BlurLanes keep = format.Keep(v) | keepAll;
        take(c.r, format.R(v) & keep);
        take(c.g, format.G(v) & keep);
        take(c.b, format.B(v) & keep);
        take(c.n, keep & 1);
    }
#endif
    for (; k < cols; ++k) {
        const uint32_t v = format.Read(in, k);
        const uint32_t keep = keyed && format.Transparent(v) ? 0 : ~0u;
        const uint32_t r = format.R(v) & keep, g = format.G(v) & keep, b = format.B(v) & keep, n = keep & 1;
        if constexpr (kAdd) {
            c.r[k] += r, c.g[k] += g, c.b[k] += b, c.n[k] += n;
        } else {
            c.r[k] -= r, c.g[k] -= g, c.b[k] -= b, c.n[k] -= n;
        }
    }
}

template <class Format>
void Blur(DDSoftPixels& px, const Format& f, int x, int y, int w, int h, int radiusX, int radiusY, int sx, int sy,
          int flags) {
    // Rectangle pixels that are drawn: inside the destination, and with a source pixel to show.
    const int i0 = Clamp(std::max<int64_t>({0, -int64_t{x}, -int64_t{sx}}), 0, w);
    const int i1 = Clamp(std::min<int64_t>({w, int64_t{px.m_nDstW} - x, int64_t{px.m_nSrcW} - sx}), i0, w);
    const int j0 = Clamp(std::max<int64_t>({0, -int64_t{y}, -int64_t{sy}}), 0, h);
    const int j1 = Clamp(std::min<int64_t>({h, int64_t{px.m_nDstH} - y, int64_t{px.m_nSrcH} - sy}), j0, h);
    if (i0 >= i1 || j0 >= j1) return;
    // The part of the rectangle their windows reach on the source. The window of a row is kept as
    // sums per column, moved down a row by adding the row that enters and taking away the one that
    // leaves; summed along the row they give every window in two look-ups.
    const int l0 = std::max({0, i0 - radiusX, -sx}), l1 = std::min({w, i1 + radiusX, px.m_nSrcW - sx});
    const int t0 = std::max({0, j0 - radiusY, -sy}), t1 = std::min({h, j1 + radiusY, px.m_nSrcH - sy});
    const int cols = l1 - l0;
    thread_local std::vector<uint32_t> columnStore;
    thread_local std::vector<BlurSum> rowSums;
    columnStore.assign(4 * static_cast<size_t>(cols), 0);
    rowSums.resize(static_cast<size_t>(cols) + 1);
    const BlurColumns columns{columnStore.data(), columnStore.data() + cols, columnStore.data() + 2 * cols,
                              columnStore.data() + 3 * cols};
    const size_t srcPitch = static_cast<size_t>(px.m_from.m_nPitch) * px.m_from.m_nByte;
    const BYTE* srcFirst = px.m_from.m_lpBits + static_cast<size_t>(sx + l0) * Format::kSize;
    auto sourceRow = [&](int t) { return srcFirst + static_cast<size_t>(sy + t) * srcPitch; };
    const bool keyed = flags == 1;
    // Rows [top, bottom) are in the column sums.
    int top = std::max(j0 - radiusY, t0), bottom = top;
    // Dividing by the count through its reciprocal. With m = floor(2^32 / n) + 1 = (2^32 + e) / n,
    // 0 < e <= n, sum * m / 2^32 exceeds sum / n by sum * e / (n * 2^32), less than 1 / n while
    // sum * n < 2^32, which holds for sums of at most 255 n when n <= 4103: the product shifted by 32
    // is sum / n. Larger counts take (sum + 0.5) / n in doubles, which lies at least 0.5 / n away from
    // the next whole number, far more than the rounding of the product.
    uint32_t lastN = 0;
    uint64_t multiplier = 0;
    double reciprocal = 0;
    auto mean = [&](uint32_t sum) {
        if (multiplier) return static_cast<uint32_t>(sum * multiplier >> 32);
        return static_cast<uint32_t>((static_cast<double>(sum) + 0.5) * reciprocal);
    };
    const size_t dstPitch = static_cast<size_t>(px.m_to.m_nPitch) * px.m_to.m_nByte;
    for (int j = j0; j < j1; ++j) {
        const int ta = std::max(j - radiusY, t0), tb = std::min(j + radiusY, t1);
        for (; bottom < tb; ++bottom) BlurAddRow<true>(f, sourceRow(bottom), cols, keyed, columns);
        for (; top < ta; ++top) BlurAddRow<false>(f, sourceRow(top), cols, keyed, columns);
        BlurSum run;
        rowSums[0] = run;
        for (int k = 0; k < cols; ++k) {
            run.r += columns.r[k], run.g += columns.g[k], run.b += columns.b[k], run.n += columns.n[k];
            rowSums[k + 1] = run;
        }
        const BYTE* in = px.m_from.m_lpBits + static_cast<size_t>(sy + j) * srcPitch;
        BYTE* out = px.m_to.m_lpBits + static_cast<size_t>(y + j) * dstPitch;
        for (int i = i0; i < i1; ++i) {
            if (keyed && f.Transparent(f.Read(in, sx + i))) continue;
            const int la = std::max(i - radiusX, l0) - l0, lb = std::min(i + radiusX, l1) - l0;
            const BlurSum &p = rowSums[lb], &q = rowSums[la];
            const uint32_t n = p.n - q.n;
            if (n == 0) continue;
            if (n != lastN) {
                lastN = n;
                multiplier = n <= 4103 ? (uint64_t{1} << 32) / n + 1 : 0;
                reciprocal = 1.0 / n;
            }
            f.Put(out, x + i, mean(p.r - q.r), mean(p.g - q.g), mean(p.b - q.b));
        }
    }
}

}  // namespace

BOOL DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int radiusX, int radiusY, DDSURFACEDATA* src, int sx,
               int sy, int flags, const DDCOLORPAIR* add) {
    if (radiusX <= 0 || radiusY <= 0 || (!lpDTCon && nBpp == 8)) return TRUE;
    DDSoftPixels px;
    if (!px.Lock(dst, src, add)) return FALSE;
    if (w <= 0 || h <= 0) return TRUE;
    // A window wider than the rectangle reaches no further.
    radiusX = std::min(radiusX, w);
    radiusY = std::min(radiusY, h);
    if (px.m_nBpp == 16) {
        if (px.m_bD3D)
            Blur(px, BlurFormat<2, true>(px), x, y, w, h, radiusX, radiusY, sx, sy, flags);
        else
            Blur(px, BlurFormat<2, false>(px), x, y, w, h, radiusX, radiusY, sx, sy, flags);
    } else if (px.m_bD3D) {
        Blur(px, BlurFormat<4, true>(px), x, y, w, h, radiusX, radiusY, sx, sy, flags);
    } else {
        Blur(px, BlurFormat<4, false>(px), x, y, w, h, radiusX, radiusY, sx, sy, flags);
    }
    return TRUE;
}

namespace {

// The DirectDraw 16- and 32-bit colour of a mosaic block: the average of its counted pixels (16 bits
// on the 0 ... 255 scale); false when nothing is to be drawn.
bool BlockAverage(const DDSoftPixels& px, int fx0, int fy0, int bw, int bh, int flags, uint32_t& out) {
    const bool wide = px.m_nBpp == 16;
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (int fy = fy0; fy < fy0 + bh; ++fy)
        for (int fx = fx0; fx < fx0 + bw; ++fx) {
            if (!px.InSrc(fx, fy)) continue;
            const uint32_t v = px.Src(fx, fy);
            if (flags == 1 && px.IsTransmit(v)) continue;
            const DDRGB c = px.Split(v);
            r += wide ? c.r * 255 / px.MaxR() : c.r;
            g += wide ? c.g * 255 / px.MaxG() : c.g;
            b += wide ? c.b * 255 / px.MaxB() : c.b;
            ++n;
        }
    if (n == 0) return false;
    DDRGB c{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    if (wide) c = {c.r * px.MaxR() / 255, c.g * px.MaxG() / 255, c.b * px.MaxB() / 255};
    out = px.Pack(c);
    return !(flags == 1 && px.IsTransmit(out));
}

}  // namespace

BOOL DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int block, DDSURFACEDATA* src, int sx, int sy,
                 int flags, const DDCOLORPAIR* add) {
    if (block <= 0) return TRUE;
    DDSoftPixels px;
    if (!px.Lock(dst, src, add)) return FALSE;
    const bool corner = px.m_bD3D || px.m_nBpp == 8;
    for (int by = 0; by < h; by += block) {
        const int bh = std::min(block, h - by);
        for (int bx = 0; bx < w; bx += block) {
            const int bw = std::min(block, w - bx);
            uint32_t color;
            if (corner) {
                if (!px.InSrc(sx + bx, sy + by)) continue;
                color = px.Src(sx + bx, sy + by);
                if (flags == 1 && px.Transparent(color)) continue;
                if (px.m_bD3D) color = CopyD3D(px, color);
            } else if (!BlockAverage(px, sx + bx, sy + by, bw, bh, flags, color)) {
                continue;
            }
            for (int ty = std::max(y + by, 0); ty < std::min(y + by + bh, px.m_nDstH); ++ty)
                for (int tx = std::max(x + bx, 0); tx < std::min(x + bx + bw, px.m_nDstW); ++tx) px.Put(tx, ty, color);
        }
    }
    return TRUE;
}

BOOL DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int depth, DDSURFACEDATA* src, int scx, int scy,
               int flags, int clear, const DDCOLORPAIR* add) {
    if (depth < 0 || radius < 0) return FALSE;
    const int k = static_cast<int>(std::sqrt(static_cast<double>(depth) * depth + static_cast<double>(radius) * radius));
    if (depth >= k) return FALSE;
    DDSoftPixels px;
    if (!px.Lock(dst, src, add)) return FALSE;
    const bool clearing = clear && px.m_bD3D && px.m_nBpp == 32;
    const double k2 = static_cast<double>(k) * k, r2 = static_cast<double>(radius) * radius;
    for (int i = -radius; i <= radius; ++i) {
        const int ty = cy + i;
        if (ty < 0 || ty >= px.m_nDstH) continue;
        for (int j = -radius; j <= radius; ++j) {
            const int tx = cx + j;
            if (tx < 0 || tx >= px.m_nDstW) continue;
            const double d2 = static_cast<double>(i) * i + static_cast<double>(j) * j;
            bool drawn = false;
            if (d2 <= r2) {
                const double s = std::sqrt(k2 - d2);
                int si = i, sj = j;
                if (s != 0) {
                    si = static_cast<int>(static_cast<double>(i) * depth / s + 0.5);
                    sj = static_cast<int>(static_cast<double>(j) * depth / s + 0.5);
                }
                const int fx = scx + sj, fy = scy + si;
                if (px.InSrc(fx, fy)) {
                    const uint32_t v = px.Src(fx, fy);
                    const bool skip = px.m_bD3D ? flags == 1 && px.Transparent(v) : px.IsTransmit(v);
                    if (!skip) {
                        px.Put(tx, ty, px.m_bD3D ? CopyD3D(px, v) : v);
                        drawn = true;
                    }
                }
            }
            if (!drawn && clearing) px.Put(tx, ty, 0);
        }
    }
    return TRUE;
}

namespace {

BOOL RotateQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, int pivotX, int pivotY, double theta,
                DDSURFACEDATA* src, DDSURFACEDATA* origin, int sx, int sy) {
    int sw = w, sh = h;
    DDMapAliasRect(origin, sx, sy, sw, sh);
    D3DTLVERTEX quad[4];
    DDMakeBltQuad(quad, 0, 0, w, h, src, sx, sy, sw, sh, lpDTCon->dwColor);
    const double cs = std::cos(theta), sn = std::sin(theta);
    const int corners[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
    for (int n = 0; n < 4; ++n) {
        const double u = corners[n][0] - pivotX, v = corners[n][1] - pivotY;
        quad[n].x = static_cast<float>(x - w / 2 + pivotX + u * cs - v * sn - 0.5);
        quad[n].y = static_cast<float>(y - h / 2 + pivotY + u * sn + v * cs - 0.5);
    }
    DDEFFECTSTAGE stage;
    stage.colorOp = lpDTCon->nColorOp;
    stage.alphaOp = lpDTCon->nAlphaOp;
    return DDDrawEffectQuad(dst, src, quad, stage) ? TRUE : FALSE;
}

// One row of the rotation: n destination pixels from out on, the image pixel of each found from nx
// and ny (see DDBltRotate) relative to the pivot's pixel of the source.
struct RotateRun {
    const BYTE* image;
    ptrdiff_t pitch;
    int64_t nx, ny, ic, is;
    int n;
    bool keyed;
};

// The keyed pixels of a turned picture lie in no order a branch can predict, so a keyed row reads
// the target's pixel too and chooses between the two (a conditional move), the way the keyed rows
// of a 1:1 blit do.
template <int kBytes, bool kD3D, bool kBackLayout, bool kKeyed>
void RotateRow(const DDSoftPixels& px, BYTE* out, const RotateRun& r) {
    const uint32_t transmit = dwTransmit;
    int64_t nx = r.nx, ny = r.ny;
    for (int k = 0; k < r.n; ++k, nx += r.ic, ny += r.is) {
        const BYTE* at = r.image + (ny >> 10) * r.pitch + (nx >> 10) * kBytes;
        BYTE* to = out + static_cast<ptrdiff_t>(k) * kBytes;
        uint32_t p;
        if constexpr (kBytes == 4)
            std::memcpy(&p, at, 4);
        else if constexpr (kBytes == 2)
            p = static_cast<uint32_t>(at[0] | at[1] << 8);
        else
            p = *at;
        // Direct3D textures hold their keyed pixels as 0, not as the transparent colour of a 16-bit
        // display: the format's own test keeps them out.
        bool keyed = false;
        if constexpr (kKeyed) {
            if constexpr (kD3D)
                keyed = kBytes == 2 ? (p & 0xA000) == 0 : (p >> 24) == 0;
            else
                keyed = (kBytes == 4 ? p & 0xFFFFFF : p) == transmit;
        }
        if constexpr (kBackLayout) p = px.ToDstLayout(p);
        if constexpr (kBytes == 4) {
            uint32_t d;
            std::memcpy(&d, to, 4);
            p = keyed ? d : p;
            std::memcpy(to, &p, 4);
        } else if constexpr (kBytes == 2) {
            const uint32_t d = static_cast<uint32_t>(to[0] | to[1] << 8);
            p = keyed ? d : p;
            to[0] = static_cast<BYTE>(p);
            to[1] = static_cast<BYTE>(p >> 8);
        } else {
            p = keyed ? *to : p;
            *to = static_cast<BYTE>(p);
        }
    }
}

template <int kBytes, bool kD3D, bool kBackLayout>
void RotateRow(const DDSoftPixels& px, BYTE* out, const RotateRun& r) {
    r.keyed ? RotateRow<kBytes, kD3D, kBackLayout, true>(px, out, r)
            : RotateRow<kBytes, kD3D, kBackLayout, false>(px, out, r);
}

}  // namespace

BOOL DDBltRotate(DDSURFACEDATA* dst, int x, int y, int w, int h, int pivotX, int pivotY, int angle,
                 DDSURFACEDATA* src, int sx, int sy, int flags) {
    if (lpDTCon && (!dst || !src)) return TRUE;
    const double theta = angle * std::numbers::pi / 180.0;
    DDSURFACEDATA *to = dst, *from = src;
    DDResolveEffectSurface(to);
    DDResolveEffectSurface(from);
    if (DDUseEffectQuad(to, from)) return RotateQuad(to, x, y, w, h, pivotX, pivotY, theta, from, src, sx, sy);
    DDSoftPixels px;
    if (!px.Lock(dst, src)) return FALSE;
    const int s = static_cast<int>(1024 * std::sin(theta)), c = static_cast<int>(1024 * std::cos(theta));
    const int is = static_cast<int>(1024 * std::sin(-theta)), ic = static_cast<int>(1024 * std::cos(-theta));
    int64_t u0 = INT64_MAX, u1 = INT64_MIN, v0 = INT64_MAX, v1 = INT64_MIN;
    for (const auto& corner : {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}}) {
        const int64_t u = corner.first - pivotX, v = corner.second - pivotY;
        const int64_t tu = (c * u - s * v) >> 10, tv = (s * u + c * v) >> 10;
        u0 = std::min(u0, tu);
        u1 = std::max(u1, tu);
        v0 = std::min(v0, tv);
        v1 = std::max(v1, tv);
    }
    // The box widened by 2 on every side, and only where the destination exists.
    const int64_t ua = std::max(u0 - 2, int64_t{-x}), ub = std::min(u1 + 2, int64_t{px.m_nDstW} - 1 - x);
    const int64_t va = std::max(v0 - 2, int64_t{-y}), vb = std::min(v1 + 2, int64_t{px.m_nDstH} - 1 - y);
    // A destination pixel (u, v) shows image pixel ix = pivotX + floor(nx / 1024), iy = pivotY +
    // floor(ny / 1024), nx = ic u - is v, ny = is u + ic v, when ix and iy lie in the image and on the
    // source. Each of nx and ny moves one way along a row, so the pixels that show the image form one
    // run, found exactly in integers; along it nx and ny step by ic and is.
    const int64_t ixLo = std::max<int64_t>(0, -int64_t{sx}), ixHi = std::min<int64_t>(w, int64_t{px.m_nSrcW} - sx) - 1;
    const int64_t iyLo = std::max<int64_t>(0, -int64_t{sy}), iyHi = std::min<int64_t>(h, int64_t{px.m_nSrcH} - sy) - 1;
    if (ixLo > ixHi || iyLo > iyHi) return TRUE;
    const int64_t nxLo = (ixLo - pivotX) * 1024, nxHi = (ixHi - pivotX + 1) * 1024 - 1;
    const int64_t nyLo = (iyLo - pivotY) * 1024, nyHi = (iyHi - pivotY + 1) * 1024 - 1;
    static const media::graphics::RotateRowWay rotateWay = media::graphics::WidestRotateRowWay();
    for (int64_t v = va; v <= vb; ++v) {
        int64_t first = ua, last = ub;
        // The u with factor * u + offset in [lo, hi].
        auto bound = [&first, &last](int64_t factor, int64_t offset, int64_t lo, int64_t hi) {
            lo -= offset;
            hi -= offset;
            if (factor == 0) {
                if (lo > 0 || hi < 0) last = first - 1;
                return;
            }
            if (factor < 0) {
                factor = -factor;
                std::swap(lo, hi);
                lo = -lo;
                hi = -hi;
            }
            first = std::max(first, CeilDiv(lo, factor));
            last = std::min(last, FloorDiv(hi, factor));
        };
        bound(ic, -is * v, nxLo, nxHi);
        bound(is, ic * v, nyLo, nyHi);
        if (first > last) continue;
        const int64_t nx = ic * first - is * v, ny = is * first + ic * v;
        BYTE* out = px.m_to.m_lpBits + (static_cast<size_t>(y + v) * px.m_to.m_nPitch + x + first) * px.m_to.m_nByte;
        const BYTE* image = px.m_from.m_lpBits +
                            (static_cast<ptrdiff_t>(sy + pivotY) * px.m_from.m_nPitch + sx + pivotX) * px.m_from.m_nByte;
        const RotateRun run{image, static_cast<ptrdiff_t>(px.m_from.m_nPitch) * px.m_from.m_nByte,
                            nx, ny, ic, is, static_cast<int>(last - first + 1), flags == 1};
        if (px.m_bBackLayout)
            RotateRow<2, true, true>(px, out, run);
        else if (px.m_nBpp == 32)
            media::graphics::RotateRowPixels(
                {image, px.m_from.m_nPitch, nx, ny, ic, is, run.n,
                 flags != 1    ? media::graphics::RotateKey::None
                 : px.m_bD3D ? media::graphics::RotateKey::Alpha
                               : media::graphics::RotateKey::Colour,
                 dwTransmit},
                out, rotateWay);
        else if (px.m_nBpp == 16)
            px.m_bD3D ? RotateRow<2, true, false>(px, out, run) : RotateRow<2, false, false>(px, out, run);
        else
            RotateRow<1, false, false>(px, out, run);
    }
    return TRUE;
}

int DDBltCircle(DDSURFACEDATA* dst, int cx, int cy, int halfW, int halfH, int radius, int stripH, DDSURFACEDATA* src,
                int scx, int scy, int flags) {
    if (radius <= 0 || stripH <= 0 || !src) return 0;
    const int clipL = std::max(scx - halfW, 0), clipR = std::min(scx + halfW, src->nWidth);
    auto chord = [radius](int row) {
        const double rest = static_cast<double>(radius) * radius - static_cast<double>(row) * row;
        // A strip moved to the half height can have its middle beyond the circle: no chord there.
        if (rest < 0) return 0;
        const int r = static_cast<int>(std::sqrt(rest));
        return r == radius ? r - 1 : r;
    };
    auto strip = [&](int row, int rows, int r) {
        const int from = std::max(scx - r, clipL), to = std::min(scx - r + 2 * r, clipR);
        if (to <= from) return;
        if (lpDTCon)
            DDBltStretch(dst, cx + from - scx, cy + row, to - from, rows, src, from, scy + row, to - from, rows, flags);
        else
            DDBlt(dst, cx + from - scx, cy + row, to - from, rows, src, from, scy + row, flags);
    };
    DDBeginBatch(0);
    if (stripH == 1) {
        for (int i = radius - 1; i >= -radius; --i) {
            if (i >= halfH) continue;
            if (i < -halfH) break;
            strip(i, 1, chord(i));
        }
    } else {
        for (int top = radius - stripH; top >= -radius; top -= stripH) {
            if (top + stripH - 1 < -halfH) break;
            int row = top;
            if (row + stripH > halfH) row = halfH - stripH;
            if (row < -halfH) row = -halfH;
            strip(row, stripH, chord(row + stripH / 2));
        }
    }
    DDEndBatch();
    return 1;
}
