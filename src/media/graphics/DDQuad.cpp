#include "media/graphics/DDQuad.h"

#include <cstring>

#include "media/graphics/DDDisplay.h"

namespace {

// The transparent value of a target: the opaque key colour on the back buffer, transparent black on
// textures.
D3DCOLOR TransparentValue(const DDSURFACEDATA* dst) {
    if (dst == &BackBuffer) return nBpp == 16 ? lpDTCon->wTransmitBack_16 : lpDTCon->dwTransmitBack_32;
    return nBpp == 16 ? lpDTCon->wTransmit_16 : lpDTCon->dwTransmit_32;
}

}  // namespace

int DDDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int flags) {
    if (!lpDTCon || !lpDevice || !dst || !src || !src->lpDT || !src->lpDT->lpVB) return 0;
    float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
    float x0 = dx - 0.5f, y0 = dy - 0.5f, x1 = dx + dw - 0.5f, y1 = dy + dh - 0.5f;
    float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    D3DCOLOR c = lpDTCon->dwColor;
    const D3DTLVERTEX quad[4] = {
        {x0, y0, 0, 1, c, u0, v0}, {x0, y1, 0, 1, c, u0, v1}, {x1, y0, 0, 1, c, u1, v0}, {x1, y1, 0, 1, c, u1, v1}};
    void* p = nullptr;
    if (FAILED(src->lpDT->lpVB->Lock(0, 0, &p, 0))) return 0;
    std::memcpy(p, quad, sizeof quad);
    src->lpDT->lpVB->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 0;
    if (flags == 0 && src->lpDT->bColorKey) {
        // An opaque blit replaces what is there, transparent pixels included.
        RECT r{dx, dy, dx + dw, dy + dh};
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, TransparentValue(dst), 1.0f, 0);
    }
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, lpDTCon->nColorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, lpDTCon->nAlphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(D3DTLVERTEX));
    lpDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDSetRenderTarget(0, lpDTCon->lpParkSD);
    return 1;
}
