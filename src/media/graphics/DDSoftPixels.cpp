#include "media/graphics/DDSoftPixels.h"

#include <algorithm>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"

void DDResolveEffectSurface(DDSURFACEDATA*& sd) {
    if (!lpDTCon || !sd) return;
    DDResolveAlias(sd);
    DDRedirectBackBuffer(sd);
}

bool DDUseEffectQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
    return lpDTCon && dst && src && dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget &&
           src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

BOOL DDSoftPixels::Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
    if (!dst || !src) return FALSE;
    m_bD3D = lpDTCon != nullptr;
    m_nBpp = nBpp;
    DDResolveEffectSurface(dst);
    DDResolveEffectSurface(src);
    if (!m_to.Lock(dst, nBpp) || !m_from.Lock(src, nBpp) || !m_to.m_lpBits || !m_from.m_lpBits) return FALSE;
    m_bBackLayout = m_bD3D && m_nBpp == 16 && DDIsFullScreenBackBuffer(m_to.m_lpSD);
    m_nDstW = m_to.Width();
    m_nDstH = m_to.Height();
    m_nSrcW = m_from.Width();
    m_nSrcH = m_from.Height();
    return TRUE;
}

bool DDSoftPixels::Transparent(uint32_t v) const {
    if (!m_bD3D) return IsTransmit(v);
    return m_nBpp == 16 ? (v & 0xA000) == 0 : (v >> 24) == 0;
}

DDRGB DDSoftPixels::Split(uint32_t v) const {
    if (m_nBpp != 16) return DDRGB{static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF),
                                   static_cast<int>(v & 0xFF)};
    const DDCOLORMASK& m = cmSurface;
    return DDRGB{static_cast<int>(v >> m.nShiftR) & m.nMaxR, static_cast<int>(v >> m.nShiftG) & m.nMaxG,
                 static_cast<int>(v >> m.nShiftB) & m.nMaxB};
}

uint32_t DDSoftPixels::Pack(const DDRGB& c) const {
    if (m_nBpp != 16) return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    const DDCOLORMASK& m = cmSurface;
    return static_cast<uint32_t>(c.r << m.nShiftR | c.g << m.nShiftG | c.b << m.nShiftB);
}

uint32_t DDSoftPixels::AddColor(uint32_t v, const DDCOLORPAIR* add) const {
    if (!m_bD3D || !add || add->nColorOp != D3DTOP_ADD) return v;
    const DDRGB c = Split(v);
    const int r = add->dwColor >> 16 & 0xFF, g = add->dwColor >> 8 & 0xFF, b = add->dwColor & 0xFF;
    const DDRGB sum{std::min(c.r + r * MaxR() / 255, MaxR()), std::min(c.g + g * MaxG() / 255, MaxG()),
                    std::min(c.b + b * MaxB() / 255, MaxB())};
    if (m_nBpp == 16) return Pack(sum) | 0x8000;
    return (v & 0xFF000000u) | Pack(sum);
}

uint32_t DDSoftPixels::Opaque(const DDRGB& c) const {
    if (m_nBpp != 16) return 0xFF000000u | Pack(c);
    if (!m_bBackLayout) return Pack(c) | 0x8000;
    const DDCOLORMASK& k = cmBackBuffer;
    return static_cast<uint32_t>(c.r << k.nShiftR | (c.g * 2) << k.nShiftG | c.b << k.nShiftB);
}

uint32_t DDSoftPixels::ToDstLayout(uint32_t v) const {
    if (!m_bBackLayout) return v;
    const DDCOLORMASK& k = cmBackBuffer;
    const DDRGB c = Split(v);
    return static_cast<uint32_t>(c.r << k.nShiftR | (c.g * 2) << k.nShiftG | c.b << k.nShiftB);
}

int DDDrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const D3DTLVERTEX quad[4], const DDEFFECTSTAGE& stage) {
    if (!lpDevice || !src->lpDT->lpVB) return 0;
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
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (DDSetRenderTarget(0, lpDTCon->lpParkSD)) {
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    return 1;
}
