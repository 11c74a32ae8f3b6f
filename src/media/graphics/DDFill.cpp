/*
 * Fills rectangles with one colour by whichever way the display and the target allow: a DirectDraw
 * colour blit without lpDTCon, a pixel loop for a Direct3D surface that is no render target, and a
 * clear or a blended quad for one that is. The palette and whole-surface entry points all end in
 * DDFillRectColor, which makes this choice. Between DDBeginFillBatch and DDEndFillBatch the quads
 * are queued in vecFillBatch instead, then drawn in runs that share a target. After drawing to a
 * target, lpParkSD is made the render target again.
 */
#include "media/graphics/DDFill.h"

#include <algorithm>
#include <cstring>

#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/DDSurfaceLock.h"

int bFillBatch = 0;
std::vector<DDFILLDATA> vecFillBatch;

namespace {

// Filled only while DrawFillRun is at work: it has both buffers created for its run and releases
// them before it returns.
std::shared_ptr<d3d::VertexBuffer> lpFillVB;
std::shared_ptr<d3d::IndexBuffer> lpFillIB;

// The part of a rectangle that lies on the surface. Both back ends keep the right and bottom edges
// where they are, so that a rectangle reaching over the left or top edge is drawn as far as it goes
// and no further.
bool ClipToSurface(const DDSURFACEDATA* sd, int& x, int& y, int& w, int& h) {
    // The sums are made in 64 bits so that a huge width or height cannot overflow. With x = -5 and
    // w = 20, right is 15, so x becomes 0 and w becomes 15.
    const long long right = std::min<long long>(static_cast<long long>(x) + w, sd->nWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + h, sd->nHeight);
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = static_cast<int>(std::max<long long>(right - x, 0));
    h = static_cast<int>(std::max<long long>(bottom - y, 0));
    return w > 0 && h > 0;
}

// A colour made into a pixel of a 16-bit texture (or of the full-screen back buffer, whose green
// has six bits): each channel scaled to the texture's precision.
uint16_t PackFill16(D3DCOLOR color, bool backLayout) {
    const DDCOLORMASK& m = cmSurface;
    // The integer division rounds down: if nMaxR is 31, a red of 128 becomes 128 * 31 / 255 = 15.
    const uint32_t a = (color >> 24) * m.nMaxA / 255, r = ((color >> 16) & 0xFF) * m.nMaxR / 255,
                   g = ((color >> 8) & 0xFF) * m.nMaxG / 255, b = (color & 0xFF) * m.nMaxB / 255;
    if (!backLayout) return static_cast<uint16_t>(r << m.nShiftR | g << m.nShiftG | b << m.nShiftB | a << m.nShiftA);
    const DDCOLORMASK& k = cmBackBuffer;
    // Doubling the green widens it from five bits to six, so 31 becomes 62; the mask keeps only
    // the alpha bits the back buffer has room for.
    return static_cast<uint16_t>(r << k.nShiftR | (g * 2) << k.nShiftG | b << k.nShiftB |
                                 (a & static_cast<uint32_t>(k.nMaxA)) << k.nShiftA);
}

// Overwrites the pixels, alpha included, with no blending. It clips to the locked size itself, and
// a rectangle wholly outside still returns 1, as only a failed lock gives 0.
int SoftwareFill(DDSURFACEDATA* sd, int x, int y, int w, int h, D3DCOLOR color) {
    DDSurfaceLock lock;
    if (!lock.Lock(sd, nBpp) || !lock.m_lpBits) return 0;
    const int right = std::min(x + w, lock.Width()), bottom = std::min(y + h, lock.Height());
    const uint32_t value = nBpp == 16 ? PackFill16(color, DDIsFullScreenBackBuffer(lock.m_lpSD)) : color;
    for (int j = std::max(y, 0); j < bottom; ++j) {
        // The pitch is counted in pixels here, hence the factor of m_nByte.
        BYTE* row = lock.m_lpBits + static_cast<size_t>(j) * lock.m_nPitch * lock.m_nByte;
        for (int i = std::max(x, 0); i < right; ++i) std::memcpy(row + i * lock.m_nByte, &value, lock.m_nByte);
    }
    return 1;
}

// The colour's quad, drawn with the texture factor as colour and alpha; its alpha blends with what is
// there.
int DrawFillQuad(DDSURFACEDATA* sd, int x, int y, int w, int h, D3DCOLOR color) {
    if (!sd->lpDT->lpVB) return 0;
    D3DTLVERTEX quad[4];
    DDMakeQuad(quad, x, y, w, h, color, 0, 0, 0, 0);
    void* p = nullptr;
    if (FAILED(sd->lpDT->lpVB->Lock(0, 0, &p, 0))) return 0;
    std::memcpy(p, quad, sizeof quad);
    sd->lpDT->lpVB->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return 0;
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    // Selecting the second argument leaves the texture out of the result, so the zero texture
    // coordinates do not matter.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetStreamSource(0, sd->lpDT->lpVB, 0, sizeof(D3DTLVERTEX));
    lpDevice->SetFVF(kQuadFVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDSetRenderTarget(0, lpDTCon->lpParkSD);
    return 1;
}

int FillRenderTarget(DDSURFACEDATA* sd, int x, int y, int w, int h, D3DCOLOR color) {
    const D3DCOLOR transparent = sd == &BackBuffer ? lpDTCon->dwTransmitBack_32 : lpDTCon->dwTransmit_32;
    if (sd->lpDT->bColorKey && (nBpp == 16 || nBpp == 32) && color == transparent) {
        // The transparent colour replaces what is there: a clear, not a blend.
        if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return 0;
        RECT r{x, y, x + w, y + h};
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, color, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpParkSD);
        return 1;
    }
    // The rectangle is already clipped. Here 1 means queued, not drawn, and as only the pointer is
    // kept, the surface must live until the batch ends.
    if (bFillBatch) {
        vecFillBatch.push_back(DDFILLDATA{sd, x, y, w, h, color});
        return 1;
    }
    return DrawFillQuad(sd, x, y, w, h, color);
}

// All fills of the run must share the surface of run[0]. The colour comes from the vertices rather
// than the texture factor, so fills of different colours fit in one pass.
void DrawFillRun(const DDFILLDATA* run, size_t count) {
    const auto makeQuad = [run](size_t k, D3DTLVERTEX* quad) {
        const DDFILLDATA& f = run[k];
        DDMakeQuad(quad, f.x, f.y, f.w, f.h, f.dwColor, 0, 0, static_cast<float>(f.w), static_cast<float>(f.h));
    };
    if (DDCreateQuadPass(count, lpFillVB, lpFillIB, makeQuad) && DDBeginScene() &&
        DDSetRenderTarget(0, run[0].lpSD)) {
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
        DDDrawQuadPass(lpFillVB, lpFillIB, count);
        DDSetRenderTarget(0, lpDTCon->lpParkSD);
    }
    lpFillVB.reset();
    lpFillIB.reset();
}

}  // namespace

int DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD dwPalNum) {
    return DDFillRectColor(sd, x, y, w, h, PalNumToRGB(dwPalNum));
}

void DDClearSurface(DDSURFACEDATA* sd, DWORD dwPalNum) {
    if (sd) DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, dwPalNum);
}

int DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color) {
    if (!sd) return 0;
    if (!lpDTCon) {
        if (!sd->lpDDS || !sd->lpDDS->lpDDSurface || !ClipToSurface(sd, x, y, w, h)) return 0;
        DDBLTFX fx;
        fx.dwFillColor = color;
        RECT r{x, y, x + w, y + h};
        return SUCCEEDED(sd->lpDDS->lpDDSurface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)) ? 1 : 0;
    }
    DDResolveAlias(sd);
    DDRedirectBackBuffer(sd);
    if (!sd->lpDT || !lpDevice) return 0;
    // SoftwareFill does its own clipping, so the clip below serves the render target alone; there
    // a rectangle with nothing visible returns 0.
    if (!sd->lpDT->bRenderTarget) return SoftwareFill(sd, x, y, w, h, color);
    if (!ClipToSurface(sd, x, y, w, h)) return 0;
    return FillRenderTarget(sd, x, y, w, h, color);
}

void DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color) {
    if (sd) DDFillRectColor(sd, 0, 0, sd->nWidth, sd->nHeight, color);
}

// Fills still queued are discarded, so batches cannot be nested. Without lpDTCon no batch opens
// and fills are made at once.
void DDBeginFillBatch() {
    if (!lpDTCon) return;
    bFillBatch = 1;
    lpFillVB.reset();
    lpFillIB.reset();
    vecFillBatch.clear();
}

void DDEndFillBatch() {
    if (lpDTCon && lpDevice) {
        for (size_t i = 0; i < vecFillBatch.size();) {
            size_t end = i + 1;
            // Only neighbours with the same surface are joined, which keeps the fills in order:
            // targets A, A, B, A make three runs. A run longer than kMaxQuadsPerPass is split.
            while (end < vecFillBatch.size() && end - i < kMaxQuadsPerPass && vecFillBatch[end].lpSD == vecFillBatch[i].lpSD)
                ++end;
            DrawFillRun(&vecFillBatch[i], end - i);
            i = end;
        }
        vecFillBatch.clear();
    }
    bFillBatch = 0;
}

void DDResetFillBatch() {
    bFillBatch = 0;
    vecFillBatch.clear();
    lpFillVB.reset();
    lpFillIB.reset();
}
