/*
 * Prepares surfaces for the effect blitters and draws their hardware quad. Both ways start from
 * the same resolving step; after it a blitter either locks the two surfaces and works on pixels,
 * or hands four vertices to DDDrawEffectQuad. Lock must succeed before any pixel access, because
 * it sets the depth, sizes and layout flag those accesses depend on.
 */
#include "media/graphics/DDSoftPixels.h"

#include <algorithm>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"

void DDResolveEffectSurface(DDSURFACEDATA*& sd) {
    // Under DirectDraw, or for a null pointer, the caller's pointer is left as it was.
    if (!lpDTCon || !sd) return;
    DDResolveAlias(sd);
    DDRedirectBackBuffer(sd);
}

bool DDUseEffectQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
    return lpDTCon && dst && src && dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget &&
           src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

BOOL DDSoftPixels::Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src, const DDCOLORPAIR* add) {
    if (!dst || !src) return FALSE;
    m_bD3D = lpDTCon != nullptr;
    m_nBpp = nBpp;
    DDResolveEffectSurface(dst);
    DDResolveEffectSurface(src);
    if (!m_to.Lock(dst, nBpp) || !m_from.Lock(src, nBpp) || !m_to.m_lpBits || !m_from.m_lpBits) return FALSE;
    // Tested on the surface the lock holds, since dst may have been redirected to another one by
    // the resolving.
    m_bBackLayout = m_bD3D && m_nBpp == 16 && DDIsFullScreenBackBuffer(m_to.m_lpSD);
    m_nDstW = m_to.Width();
    m_nDstH = m_to.Height();
    m_nSrcW = m_from.Width();
    m_nSrcH = m_from.Height();
    m_bAdd = m_bD3D && add && add->nColorOp == D3DTOP_ADD;
    // The depth must be set by now, because the channel maxima depend on it. At 16 bits an added
    // red of 128 with a maximum of 31 becomes 15.
    if (m_bAdd)
        m_add = {static_cast<int>(add->dwColor >> 16 & 0xFF) * MaxR() / 255,
                 static_cast<int>(add->dwColor >> 8 & 0xFF) * MaxG() / 255,
                 static_cast<int>(add->dwColor & 0xFF) * MaxB() / 255};
    return TRUE;
}

int DDDrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const D3DTLVERTEX quad[4], const DDEFFECTSTAGE& stage) {
    if (!lpDevice || !src->lpDT->lpVB) return 0;
    // The vertices overwrite the source's own buffer and are drawn before the function returns, so
    // the next quad of this source may reuse it.
    void* p = nullptr;
    if (FAILED(src->lpDT->lpVB->Lock(0, 0, &p, 0))) return 0;
    std::memcpy(p, quad, 4 * sizeof(D3DTLVERTEX));
    src->lpDT->lpVB->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 0;
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, stage.textureFactor);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, stage.colorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, stage.colorArg1);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, stage.colorArg2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, stage.alphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, stage.alphaArg1);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, stage.alphaArg2);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(D3DTLVERTEX));
    lpDevice->SetFVF(kQuadFVF);
    // Four vertices in strip order make the two triangles of the quad.
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Parking takes dst off the device, since a texture cannot be read while it is the render
    // target. Only the alpha stage is set back; the colour operation and the factor stay as this
    // quad left them.
    if (DDSetRenderTarget(0, lpDTCon->lpParkSD)) {
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    return 1;
}
