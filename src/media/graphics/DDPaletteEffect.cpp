#include "media/graphics/DDPaletteEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSoftPixels.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/DDSurfaceLock.h"
#include "support/Log.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each fade keeps its own angle per back end, so that a fade-in started while a fade-out is half done
// leaves the fade-out where it stood.
struct FadeAngles {
    double d3dOut = 90, d3dIn = 0, ddOut = 90, ddIn = 0;
};
FadeAngles fade;

std::shared_ptr<d3d::VertexBuffer> lpFadeVB;

BYTE Blend(int source, int colour, int level) { return static_cast<BYTE>((source * level + colour * (256 - level)) >> 8); }

// The fade's veil over the whole back buffer: black, as opaque as the angle says.
BOOL DrawFadeQuad(double angle) {
    DDSURFACEDATA* back = &BackBuffer;
    DDRedirectBackBuffer(back);
    if (!DDBeginScene() || !DDSetRenderTarget(0, back)) return FALSE;
    if (!lpFadeVB && FAILED(lpDevice->CreateVertexBuffer(4 * sizeof(D3DTLVERTEX), D3DUSAGE_WRITEONLY, kQuadFVF,
                                                         D3DPOOL_MANAGED, &lpFadeVB)))
        lpFadeVB.reset();
    void* p = nullptr;
    if (lpFadeVB && SUCCEEDED(lpFadeVB->Lock(0, 0, &p, 0))) {
        const DWORD alpha = static_cast<DWORD>(255 - static_cast<int>(255 * std::sin(angle * kPi / 180)));
        D3DTLVERTEX quad[4];
        DDMakeQuad(quad, 0, 0, back->nWidth, back->nHeight, alpha << 24, 0, 0, 0, 0);
        std::memcpy(p, quad, sizeof quad);
        lpFadeVB->Unlock();
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        lpDevice->SetTexture(0, nullptr);
        lpDevice->SetStreamSource(0, lpFadeVB, 0, sizeof(D3DTLVERTEX));
        lpDevice->SetFVF(kQuadFVF);
        lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    DDSetRenderTarget(0, lpDTCon->lpParkSD);
    return TRUE;
}

// DirectDraw draws a fade frame from the palette (8 bits) or from the picture frozen at the fade's
// first frame.
void DrawFadeFrame(PALETTEENTRY* out, int first, int last, BYTE red, BYTE green, BYTE blue, const PALETTEENTRY* source,
                   double angle) {
    const int level = static_cast<int>(256 * std::sin(angle * kPi / 180));
    if (nBpp == 8) {
        DDBlendPalette(out, first, last, level, red, green, blue, source);
        if (lpDDPal && first <= last) lpDDPal->SetEntries(0, first, last - first + 1, out + first);
    } else {
        DDFade_UnPal(&BackBuffer, level, red, green, blue, &FadeSD);
    }
}

void FreezePicture() {
    if (nBpp != 8) DDBlt(&FadeSD, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &BackBuffer, 0, 0, BLT_OPAQUE);
}

// One frame of either fade: the angle runs from start to end by step and comes back to start on the
// call that draws the end.
BOOL FadeStep(double& angle, double start, double end, PALETTEENTRY* out, int first, int last, BYTE red, BYTE green,
              BYTE blue, double step, const PALETTEENTRY* source, BYTE finish) {
    if (lpDTCon) {
        // A frame that cannot be drawn leaves the fade where it stood.
        const double drawn = finish ? end : angle;
        if (!DrawFadeQuad(drawn)) return FALSE;
        angle = drawn;
    } else {
        if (angle == start) FreezePicture();
        if (finish) angle = end;
        DrawFadeFrame(out, first, last, red, green, blue, source, angle);
    }
    const bool rising = end > start;
    if (rising ? angle < end : angle > end) {
        angle = rising ? std::min(angle + step, end) : std::max(angle - step, end);
        return FALSE;
    }
    angle = start;
    return TRUE;
}

uint32_t ReadPixelBytes(const BYTE* p, int bytes) {
    uint32_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

uint32_t FadePixel16(uint32_t v, int level, BYTE red, BYTE green, BYTE blue) {
    const DDCOLORMASK& m = cmSurface;
    auto channel = [&](int shift, int max, BYTE colour) -> uint32_t {
        if (max == 0) return 0;
        const int c255 = static_cast<int>((v >> shift) & static_cast<uint32_t>(max)) * 255 / max;
        const int blended = (colour * (256 - level) + level * c255) >> 8;
        return static_cast<uint32_t>(blended * max / 255) << shift;
    };
    return channel(m.nShiftR, m.nMaxR, red) | channel(m.nShiftG, m.nMaxG, green) | channel(m.nShiftB, m.nMaxB, blue);
}

uint32_t FadePixel32(uint32_t dst, uint32_t src, int level, BYTE red, BYTE green, BYTE blue) {
    auto channel = [&](int shift, BYTE colour) -> uint32_t {
        return static_cast<uint32_t>((colour * (256 - level) + level * static_cast<int>((src >> shift) & 0xFF)) >> 8)
               << shift;
    };
    return (dst & 0xFF000000u) | channel(16, red) | channel(8, green) | channel(0, blue);
}

}  // namespace

void DDBlendPalette(PALETTEENTRY* out, int first, int last, int level, BYTE red, BYTE green, BYTE blue,
                    const PALETTEENTRY* source) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    for (int i = first; i <= last; ++i) {
        const PALETTEENTRY s = source[i];
        out[i] = PALETTEENTRY{Blend(s.peRed, red, level), Blend(s.peGreen, green, level), Blend(s.peBlue, blue, level),
                              PC_RESERVED};
    }
}

BOOL DDFadeOut(PALETTEENTRY* out, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
               const PALETTEENTRY* source, BYTE finish) {
    double& angle = lpDTCon ? fade.d3dOut : fade.ddOut;
    return FadeStep(angle, 90, 0, out, first, last, red, green, blue, step, source, finish);
}

BOOL DDFadeIn(PALETTEENTRY* out, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* source, BYTE finish) {
    double& angle = lpDTCon ? fade.d3dIn : fade.ddIn;
    return FadeStep(angle, 0, 90, out, first, last, red, green, blue, step, source, finish);
}

void DDResetFades() {
    fade = FadeAngles{};
    lpFadeVB.reset();
}

int DDFade_UnPal(DDSURFACEDATA* dst, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src) {
    if (lpDTCon) {
        WriteDebugLog("D3DではDDFade_UnPalは未対応");
        return 1;
    }
    DDSurfaceLock to, from;
    if (!to.Lock(dst, nBpp) || !to.m_lpBits || !from.Lock(src, nBpp) || !from.m_lpBits) return 0;
    if (nBpp != 16 && nBpp != 32) return 1;
    const int w = std::min(to.Width(), from.Width()), h = std::min(to.Height(), from.Height());
    for (int y = 0; y < h; ++y) {
        BYTE* d = to.m_lpBits + static_cast<size_t>(y) * to.m_nPitch * to.m_nByte;
        const BYTE* s = from.m_lpBits + static_cast<size_t>(y) * from.m_nPitch * from.m_nByte;
        for (int x = 0; x < w; ++x, d += to.m_nByte, s += from.m_nByte) {
            const uint32_t v = nBpp == 16 ? FadePixel16(ReadPixelBytes(s, 2), level, red, green, blue)
                                          : FadePixel32(ReadPixelBytes(d, 4), ReadPixelBytes(s, 4), level, red, green, blue);
            std::memcpy(d, &v, to.m_nByte);
        }
    }
    return 1;
}

void DDCyclePalette(PALETTEENTRY* out, int first, int last, int step, int direction, const PALETTEENTRY* source) {
    if (nBpp != 8 && nBpp != 16 && nBpp != 32) return;
    std::memmove(out, source, 256 * sizeof(PALETTEENTRY));
    if (first < 0 || last > 255 || first > last || step < 1 || step > last - first + 1) return;
    PALETTEENTRY* begin = out + first;
    PALETTEENTRY* end = out + last + 1;
    if (direction == 0)
        std::rotate(begin, end - step, end);
    else if (direction == 1)
        std::rotate(begin, begin + step, end);
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue) {
    if (!lpDTCon) {
        WriteDebugLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,"
                      "BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    return DDChangeColor(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int, int, int, int, DDSURFACEDATA* lpSrcSD, int nAlpha, BYTE bRed,
                  BYTE bGreen, BYTE bBlue) {
    if (!lpDTCon) {
        WriteDebugLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,"
                      "BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    if (!lpDstSD || !lpSrcSD || !lpDevice) return 1;
    DDResolveEffectSurface(lpDstSD);
    DDResolveEffectSurface(lpSrcSD);
    if (!lpDstSD->lpDT || !lpSrcSD->lpDT) return 1;
    DDEFFECTSTAGE stage;
    DDSURFACEDATA copy;
    if (lpSrcSD == lpDstSD && !lpDstSD->lpDT->lpTexture) {
        // The device back buffer is no texture: the stage reads no picture (opaque white), so the tint
        // is the colour itself laid over the picture at 255 - nAlpha. The play scene's screen colour
        // relies on it: 255 leaves the picture, 0 gives the full colour, as DDBltAlpha of a picture
        // filled with the colour at the same level does.
        stage.colorOp = stage.alphaOp = D3DTOP_SELECTARG2;
    } else if (lpSrcSD == lpDstSD) {
        // A render target cannot be read while it is drawn into: a texture tinted in place is read from
        // a copy of itself. The copy is drawn at once even inside an open sprite batch, since the tint
        // reads it next and it is gone when the call returns.
        if (!DDCreateSurface(&copy, lpDstSD->nWidth, lpDstSD->nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) return 1;
        const bool queued = lpBatch && lpBatch->bActive;
        DDSuspendBatch();
        DDSetAlphaOp(D3DTOP_SELECTARG1);
        DDBlt(&copy, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, lpDstSD, 0, 0, BLT_OPAQUE);
        DDResetAlphaOp();
        if (queued) DDResumeBatch();
        lpSrcSD = &copy;
    }
    if (!lpSrcSD->lpDT->lpVB) {
        DDReleaseSurface(&copy);
        return 1;
    }
    const D3DCOLOR colour = static_cast<DWORD>(255 - nAlpha) << 24 | DWORD{bRed} << 16 | DWORD{bGreen} << 8 | bBlue;
    D3DTLVERTEX quad[4];
    DDMakeQuad(quad, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, colour, 0, 0,
               static_cast<float>(lpDstSD->nWidth) / static_cast<float>(lpSrcSD->nTexWidth),
               static_cast<float>(lpDstSD->nHeight) / static_cast<float>(lpSrcSD->nTexHeight));
    DDDrawEffectQuad(lpDstSD, lpSrcSD, quad, stage);
    DDReleaseSurface(&copy);
    return 1;
}
