/*
 * Builds screen rectangles as four-vertex strips and draws them with Direct3D. DDDrawQuad draws
 * one picture through the source's own vertex buffer. For many quads, DDLockQuadPass hands out a
 * locked buffer, which the caller fills and unlocks before DDDrawQuadPass draws it.
 */
#include "media/graphics/DDQuad.h"

#include <cstring>

#include "media/graphics/DDDisplay.h"
#include "support/Log.h"

void DDMakeQuad(D3DTLVERTEX quad[4], int x, int y, int w, int h, D3DCOLOR color, float u0, float v0, float u1,
                float v1) {
    // Pixel centres lie on whole coordinates, so the edges move back by half a pixel: x = 10 and w
    // = 4 span 9.5 to 13.5 and cover pixels 10 to 13.
    float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
    // Left corners first, then right, each top before bottom: the order a two-triangle strip
    // needs.
    quad[0] = {x0, y0, 0, 1, color, u0, v0};
    quad[1] = {x0, y1, 0, 1, color, u0, v1};
    quad[2] = {x1, y0, 0, 1, color, u1, v0};
    quad[3] = {x1, y1, 0, 1, color, u1, v1};
}

void DDMakeBltQuad(D3DTLVERTEX quad[4], int dx, int dy, int dw, int dh, const DDSURFACEDATA* src, int sx, int sy,
                   int sw, int sh, D3DCOLOR color) {
    // Divides by the texture's size, which can exceed the picture's: column 64 of a 128-wide
    // texture is 0.5.
    float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
    DDMakeQuad(quad, dx, dy, dw, dh, color, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th);
}

D3DCOLOR DDTransparentValue(const DDSURFACEDATA* dst) {
    if (dst == &BackBuffer) return nBpp == 16 ? lpDTCon->wTransmitBack_16 : lpDTCon->dwTransmitBack_32;
    return nBpp == 16 ? lpDTCon->wTransmit_16 : lpDTCon->dwTransmit_32;
}

void DDSetBltStageStates(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp) {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

D3DTLVERTEX* DDLockQuadPass(size_t quads, std::shared_ptr<d3d::VertexBuffer>& vb,
                            std::shared_ptr<d3d::IndexBuffer>& ib) {
    // After a failure either buffer may still be set, so callers must test the returned pointer.
    vb.reset();
    ib.reset();
    const UINT bytes = static_cast<UINT>(quads * 4 * sizeof(D3DTLVERTEX));
    if (FAILED(lpDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED, &vb))) {
        WriteReport("CreateVertexBuffer Err");
        return nullptr;
    }
    void* p = nullptr;
    const UINT indices = static_cast<UINT>(quads * 4);
    if (FAILED(lpDevice->CreateIndexBuffer(indices * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                           &ib)) ||
        FAILED(ib->Lock(0, 0, &p, 0)))
        return nullptr;
    uint16_t* index = static_cast<uint16_t*>(p);
    // Indices have 16 bits, so one pass holds at most 16384 quads.
    for (UINT i = 0; i < indices; ++i) index[i] = static_cast<uint16_t>(i);
    ib->Unlock();
    if (FAILED(vb->Lock(0, 0, &p, 0))) return nullptr;
    return static_cast<D3DTLVERTEX*>(p);
}

void DDDrawQuadPass(const std::shared_ptr<d3d::VertexBuffer>& vb, const std::shared_ptr<d3d::IndexBuffer>& ib,
                    size_t quads) {
    lpDevice->SetStreamSource(0, vb, 0, sizeof(D3DTLVERTEX));
    lpDevice->SetIndices(ib);
    lpDevice->SetFVF(kQuadFVF);
    // One call per quad keeps neighbouring strips from joining: k = 2 uses vertices 8 to 11.
    for (UINT k = 0; k < quads; ++k) lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * k, 4, 4 * k, 2);
}

int DDDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int flags) {
    if (!lpDTCon || !lpDevice || !dst || !src || !src->lpDT || !src->lpDT->lpVB) return 0;
    D3DTLVERTEX quad[4];
    DDMakeBltQuad(quad, dx, dy, dw, dh, src, sx, sy, sw, sh, lpDTCon->dwColor);
    void* p = nullptr;
    if (FAILED(src->lpDT->lpVB->Lock(0, 0, &p, 0))) return 0;
    std::memcpy(p, quad, sizeof quad);
    src->lpDT->lpVB->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 0;
    if (flags == 0 && src->lpDT->bColorKey) {
        // An opaque blit replaces what is there, transparent pixels included.
        RECT r{dx, dy, dx + dw, dy + dh};
        // Clear acts on the current target, so it has to follow DDSetRenderTarget.
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, DDTransparentValue(dst), 1.0f, 0);
    }
    DDSetBltStageStates(lpDTCon->nColorOp, lpDTCon->nAlphaOp);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(D3DTLVERTEX));
    lpDevice->SetFVF(kQuadFVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Takes dst off the device so that a later draw can read it as a texture.
    DDSetRenderTarget(0, lpDTCon->lpParkSD);
    return 1;
}
