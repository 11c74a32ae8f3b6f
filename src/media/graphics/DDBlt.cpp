/*
 * Copies rectangles between surfaces, through DirectDraw when lpDTCon is null and through Direct3D
 * otherwise. Under Direct3D the blits come together in DDBltStretch, which mirrors the rectangle
 * for an alias, resolves both surfaces, and then copies pixels in software, queues the clipped
 * blit in the open batch or draws a quad at once. Under DirectDraw DDBlt uses BltFast and
 * stretched blits use Blt. DDClipBlt changes the caller's rectangle in place and decides whether
 * anything is left to draw. A blit answers 1 when done or queued and 0 when refused.
 */
#include "media/graphics/DDBlt.h"

#include <algorithm>
#include <cstring>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/DDSurfaceLock.h"
#include "support/Log.h"

namespace {

// Cutting a stretched source to its surface: under Direct3D a mirrored (negative) span is cut as the
// span it covers and keeps its direction; the destination keeps its place and shrinks by the fraction
// of the source that was cut away. DirectDraw cannot mirror, so its negative spans are left alone and
// the blit refuses them.
void CutStretchedSource(int& s, int& span, int& dspan, int limit) {
    const bool mirrored = span < 0;
    if (mirrored && !lpDTCon) return;
    // A mirrored span covers the pixels before s. With s 10, span -20, dspan 40 and limit 100 it
    // covers -10 to 10, half of that is kept, and the result is s 10, span -10, dspan 20.
    const int lo = mirrored ? s + span : s, hi = mirrored ? s : s + span;
    const int cutLo = std::max(lo, 0), cutHi = std::min(hi, limit);
    const int whole = hi - lo, kept = cutHi - cutLo;
    if (kept == whole) return;
    if (kept <= 0) {
        // A span of 0 makes DDClipBlt refuse the blit.
        span = 0;
        return;
    }
    dspan = static_cast<int>(static_cast<double>(dspan) * kept / whole);
    s = mirrored ? cutHi : cutLo;
    span = mirrored ? -kept : kept;
}

// DirectDraw: the destination is cut to the target and the source edges move by the same fraction.
void CutStretchedTarget(int& d, int& dspan, int& s, int& span, int limit) {
    if (span < 0 || dspan <= 0) return;
    if (d < 0) {
        // With d -10, dspan 40, s 0 and span 20, the cut takes 10 target pixels and 5 source
        // pixels, leaving d 0, dspan 30, s 5 and span 15.
        const int cut = -d, scut = static_cast<int>(static_cast<double>(cut) * span / dspan);
        s += scut;
        span -= scut;
        dspan -= cut;
        d = 0;
    }
    // The first cut may have used up the whole span, and the division below needs it above 0.
    if (dspan > 0 && d + dspan > limit) {
        const int cut = d + dspan - limit, scut = static_cast<int>(static_cast<double>(cut) * span / dspan);
        span -= scut;
        dspan -= cut;
    }
}

// A 1:1 rectangle: the source is cut to its surface without moving the destination, then both are
// cut to the target.
void CutEqualSource(int& s, int& span, int limit) {
    if (s < 0) {
        span += s;
        s = 0;
    }
    // A source wholly past the limit leaves a span of 0 or less, which DDClipBlt refuses.
    if (s + span > limit) span = limit - s;
}

void CutEqualTarget(int& d, int& s, int& span, int limit) {
    if (d < 0) {
        // The source start moves along with the target: d -8 skips the first 8 source pixels.
        s -= d;
        span += d;
        d = 0;
    }
    if (d + span > limit) span = limit - d;
}

// The source row or column that destination position i of a span of dspan takes; a negative source
// span runs backwards from the pixel before s.
int SourceStep(int s, int span, int i, int dspan) {
    const int step = static_cast<int>(static_cast<double>(i) * span / dspan);
    // With s 32, span -32 and dspan 32, position 0 takes column 31 and position 31 takes column 0.
    return span < 0 ? s + step - 1 : s + step;
}

// The Direct3D software blit: a pixel copy between locked surfaces (a system-memory source, or a
// target that is no render target). Pixels outside either surface are skipped.
int SoftwareBlt(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                int sh, int flags) {
    DDSurfaceLock to, from;
    if (!to.Lock(dst, nBpp) || !from.Lock(src, nBpp) || !to.m_lpBits || !from.m_lpBits) return 0;
    const int tw = to.Width(), th = to.Height(), fw = from.Width(), fh = from.Height();
    const bool equal = sw == dw && sh == dh;
    const bool toBackLayout = nBpp == 16 && DDIsFullScreenBackBuffer(to.m_lpSD);
    const DDCOLORMASK& m = cmSurface;
    const DDCOLORMASK& b = cmBackBuffer;
    for (int j = 0; j < dh; ++j) {
        const int ty = dy + j, fy = equal ? sy + j : sy + static_cast<int>(static_cast<double>(j) * sh / dh);
        if (ty < 0 || ty >= th || fy < 0 || fy >= fh) continue;
        BYTE* out = to.m_lpBits + static_cast<size_t>(ty) * to.m_nPitch * to.m_nByte;
        const BYTE* in = from.m_lpBits + static_cast<size_t>(fy) * from.m_nPitch * from.m_nByte;
        for (int i = 0; i < dw; ++i) {
            const int tx = dx + i, fx = equal ? sx + i : SourceStep(sx, sw, i, dw);
            if (tx < 0 || tx >= tw || fx < 0 || fx >= fw) continue;
            if (nBpp == 16) {
                uint16_t v;
                std::memcpy(&v, in + fx * 2, 2);
                // The 16-bit transparency test of every software way: bits 15 and 13 both clear.
                if (flags == 1 && (v & 0xA000) == 0) continue;
                // The full-screen back buffer has its own 16-bit layout, so each channel is taken
                // out by cmSurface and put back by cmBackBuffer; green is doubled, 31 becoming 62.
                if (toBackLayout)
                    v = static_cast<uint16_t>(((v >> m.nShiftR) & m.nMaxR) << b.nShiftR |
                                              (((v >> m.nShiftG) & m.nMaxG) * 2) << b.nShiftG |
                                              ((v >> m.nShiftB) & m.nMaxB) << b.nShiftB);
                std::memcpy(out + tx * 2, &v, 2);
            } else {
                uint32_t v;
                std::memcpy(&v, in + fx * 4, 4);
                // 32-bit pixels are keyed by their top byte alone: 0 is transparent.
                if (flags == 1 && (v >> 24) == 0) continue;
                std::memcpy(out + tx * 4, &v, 4);
            }
        }
    }
    return 1;
}

int BltStretchDirectDraw(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy,
                         int sw, int sh, int flags) {
    if (!dst || !src || !dst->lpDDS || !src->lpDDS || !dst->lpDDS->lpDDSurface || !src->lpDDS->lpDDSurface) return 0;
    if (!DDClipBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh)) return 0;
    RECT to{dx, dy, dx + dw, dy + dh}, from{sx, sy, sx + sw, sy + sh};
    DWORD how = flags == 1 ? DDBLT_KEYSRC | DDBLT_WAIT : DDBLT_WAIT;
    return SUCCEEDED(dst->lpDDS->lpDDSurface->Blt(&to, src->lpDDS->lpDDSurface.get(), &from, how, nullptr)) ? 1 : 0;
}

}  // namespace

int DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags) {
    if (lpDTCon) return DDBltStretch(dst, x, y, w, h, src, sx, sy, w, h, flags);
    if (!dst || !src || !dst->lpDDS || !src->lpDDS || !dst->lpDDS->lpDDSurface || !src->lpDDS->lpDDSurface) return 0;
    int sw = w, sh = h;
    if (!DDClipBlt(dst, x, y, w, h, src, sx, sy, sw, sh)) return 0;
    RECT from{sx, sy, sx + sw, sy + sh};
    // BltFast cannot stretch, and DDClipBlt keeps equal sizes equal. The flags go through
    // unchanged, where 1 is DDBLTFAST_SRCCOLORKEY.
    return SUCCEEDED(dst->lpDDS->lpDDSurface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y),
                                                     src->lpDDS->lpDDSurface.get(), &from,
                                                     static_cast<DWORD>(flags) | DDBLTFAST_WAIT))
               ? 1
               : 0;
}

int DDBltStretch(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                 int sh, int flags) {
    if (bForceQuit) return 0;
    // Has to come before DDResolveAlias: the mirror sizes are read from the alias, which src must
    // still name here.
    DDMapAliasRect(src, sx, sy, sw, sh);
    if (!lpDTCon) return BltStretchDirectDraw(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
    if (!dst || !src) return 0;
    DDResolveAlias(dst);
    DDResolveAlias(src);
    if (lpDTCon->bFlushVirBack) {
        // While the flag is set, the copy goes from VirBackBuffer to BackBuffer whatever surfaces
        // the caller named.
        dst = &BackBuffer;
        src = &VirBackBuffer;
    } else {
        DDRedirectBackBuffer(dst);
        DDRedirectBackBuffer(src);
    }
    if (!dst->lpDT || !src->lpDT) return 0;
    // The rectangles go in unclipped, as SoftwareBlt checks each pixel against both surfaces.
    if (!dst->lpDT->bRenderTarget || src->lpDT->nMemType == DTMEMORYTYPE_SYSTEM)
        return SoftwareBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
    if (!DDClipBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh)) return 0;
    if (lpBatch && lpBatch->bActive) {
        DDQueueSprite(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
        return 1;
    }
    return DDDrawQuad(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
}

int DDBltStretchColor(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                      int sh, int flags, const DDCOLORPAIR* color) {
    if (!lpDTCon || !color) return DDBltStretch(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
    DDSetColor(color->dwColor);
    DDSetColorOp(static_cast<D3DTEXTUREOP>(color->nColorOp));
    int result = DDBltStretch(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, flags);
    // A queued blit has already copied its colour and operations, so the reset does not touch it.
    DDResetColor();
    DDResetColorOp();
    return result;
}

int DDBltColor(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
               const DDCOLORPAIR* color) {
    // Without Direct3D the colour has no effect and the plain blit is made.
    if (!lpDTCon) return DDBlt(dst, x, y, w, h, src, sx, sy, flags);
    return DDBltStretchColor(dst, x, y, w, h, src, sx, sy, w, h, flags, color);
}

int DDClipBlt(DDSURFACEDATA* dst, int& dx, int& dy, int& dw, int& dh, DDSURFACEDATA* src, int& sx, int& sy, int& sw,
              int& sh) {
    if (!dst || !src || dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return 0;
    const bool mirroredW = sw < 0, mirroredH = sh < 0;
    // dw is above 0 here, so a mirrored source never takes this branch.
    if (sw == dw && sh == dh) {
        CutEqualSource(sx, sw, src->nWidth);
        CutEqualSource(sy, sh, src->nHeight);
        CutEqualTarget(dx, sx, sw, dst->nWidth);
        CutEqualTarget(dy, sy, sh, dst->nHeight);
        dw = sw;
        dh = sh;
    } else {
        CutStretchedSource(sx, sw, dw, src->nWidth);
        CutStretchedSource(sy, sh, dh, src->nHeight);
        // Under Direct3D a stretched destination may still overhang the target after this.
        if (!lpDTCon) {
            CutStretchedTarget(dx, dw, sx, sw, dst->nWidth);
            CutStretchedTarget(dy, dh, sy, sh, dst->nHeight);
        }
    }
    // A changed sign means the cuts went past the end: an unstretched source at x 700, width 32,
    // on a 640-pixel surface gets a span of -60.
    return sw != 0 && (sw < 0) == mirroredW && sh != 0 && (sh < 0) == mirroredH && dw > 0 && dh > 0;
}

void DDMapAliasRect(DDSURFACEDATA* sd, int& sx, int& sy, int& sw, int& sh) {
    if (!lpDTCon || !sd || !sd->lpAlias) return;
    auto map = [](int a, int& s, int& span) {
        if (a == 0) return;
        // The position is flipped within a strip a pixels wide. With a 96, s 0 and span 32 the
        // result is s 96 and span -32, read from column 95 down to 64; a span wider than a is left
        // unmirrored.
        if (span == a)
            s += a;
        else if (span < a)
            s += a - 2 * (s % a);
        else
            return;
        span = -span;
    };
    map(sd->nMirrorW, sx, sw);
    map(sd->nMirrorH, sy, sh);
}

// False in a window, where SoftwareBlt leaves 16-bit pixels in the surface layout.
BOOL DDIsFullScreenBackBuffer(const DDSURFACEDATA* sd) { return sd == &BackBuffer && nWindowMode == 0; }
