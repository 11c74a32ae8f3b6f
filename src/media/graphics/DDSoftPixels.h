#pragma once
// What every software effect blitter shares: the destination and the source resolved as the blits
// resolve them (under Direct3D aliases and the virtual back buffer), both locked for the call
// (destination first, released in reverse order), pixel access with the per-pixel clip, the
// transparency test of each format, the add colour and the 16-bit layouts.
//
// 16-bit pixels are read in the layout of cmSurface (A1R5G5B5 for Direct3D textures, the display's
// own under DirectDraw); a Direct3D full-screen back buffer is written in the layout of cmBackBuffer,
// green widened from 5 to 6 bits. 32-bit pixels hold blue in the lowest byte, then green, red, alpha.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "media/graphics/DDBlt.h"
#include "media/graphics/DDSurfaceLock.h"

// Colour channels in the precision of the layout they came from.
struct DDRGB {
    int r = 0, g = 0, b = 0;
};

class DDSoftPixels {
public:
    // FALSE when either surface is missing or cannot be locked (the lock writes its own message). add
    // is the colour pair of the call, scaled once to the channel precision.
    BOOL Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src, const DDCOLORPAIR* add = nullptr);

    bool InDst(int x, int y) const { return x >= 0 && y >= 0 && x < m_nDstW && y < m_nDstH; }
    bool InSrc(int x, int y) const { return x >= 0 && y >= 0 && x < m_nSrcW && y < m_nSrcH; }
    uint32_t Src(int x, int y) const { return Read(m_from, x, y); }
    uint32_t Dst(int x, int y) const { return Read(m_to, x, y); }
    // Calls f(destination x, destination y, source pixel) for every pixel of the rectangle whose
    // destination and source both lie inside their surfaces.
    template <class F>
    void Walk(int x, int y, int w, int h, int sx, int sy, F&& f) const {
        const int i0 = std::max({0, -x, -sx}), i1 = std::min({w, m_nDstW - x, m_nSrcW - sx});
        const int j0 = std::max({0, -y, -sy}), j1 = std::min({h, m_nDstH - y, m_nSrcH - sy});
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) f(x + i, y + j, Src(sx + i, sy + j));
    }

    // Calls f(destination pixels, source pixels, count) for each row of the pixels Walk visits.
    template <class F>
    void WalkRows(int x, int y, int w, int h, int sx, int sy, F&& f) {
        const int i0 = std::max({0, -x, -sx}), i1 = std::min({w, m_nDstW - x, m_nSrcW - sx});
        const int j0 = std::max({0, -y, -sy}), j1 = std::min({h, m_nDstH - y, m_nSrcH - sy});
        if (i0 >= i1) return;
        for (int j = j0; j < j1; ++j)
            f(m_to.m_lpBits + (static_cast<size_t>(y + j) * m_to.m_nPitch + x + i0) * m_to.m_nByte,
              m_from.m_lpBits + (static_cast<size_t>(sy + j) * m_from.m_nPitch + sx + i0) * m_from.m_nByte, i1 - i0);
    }

    void Put(int x, int y, uint32_t v) {
        BYTE* p = m_to.m_lpBits + (static_cast<size_t>(y) * m_to.m_nPitch + x) * m_to.m_nByte;
        if (m_to.m_nByte == 1)
            *p = static_cast<BYTE>(v);
        else if (m_to.m_nByte == 2) {
            const uint16_t w = static_cast<uint16_t>(v);
            std::memcpy(p, &w, 2);
        } else
            std::memcpy(p, &v, 4);
    }

    // Blit flags 1: Direct3D 16 bits when bits 15 and 13 are both clear, Direct3D 32 bits when alpha
    // is 0, DirectDraw when the pixel is the transparent colour.
    bool Transparent(uint32_t v) const;
    // DirectDraw: the pixel is the transparent colour (32 bits: the fourth byte means nothing).
    bool IsTransmit(uint32_t v) const { return (m_nBpp == 32 ? v & 0xFFFFFF : v) == dwTransmit; }

    // Channels of a pixel in the source layout, and back; Pack sets no alpha.
    DDRGB Split(uint32_t v) const;
    uint32_t Pack(const DDRGB& c) const;
    int MaxR() const { return m_nBpp == 16 ? cmSurface.nMaxR : 255; }
    int MaxG() const { return m_nBpp == 16 ? cmSurface.nMaxG : 255; }
    int MaxB() const { return m_nBpp == 16 ? cmSurface.nMaxB : 255; }

    // Direct3D: the pair's colour added to each channel when its operation is D3DTOP_ADD (scaled to the
    // channel precision, clamped; the 16-bit alpha bit set); any other pair, or none, changes nothing.
    uint32_t AddColor(uint32_t v) const;
    // Direct3D: a computed colour written opaque: the alpha bit or alpha 255, or the back-buffer layout.
    uint32_t Opaque(const DDRGB& c) const;
    // Direct3D: a texture-layout pixel copied as it is, or converted for the full-screen back buffer.
    uint32_t ToDstLayout(uint32_t v) const;

    bool m_bD3D = false;
    int m_nBpp = 32;
    // The destination is the Direct3D full-screen back buffer of a 16-bit display.
    bool m_bBackLayout = false;
    DDSurfaceLock m_to, m_from;
    int m_nDstW = 0, m_nDstH = 0, m_nSrcW = 0, m_nSrcH = 0;
    bool m_bAdd = false;
    DDRGB m_add;

private:
    static uint32_t Read(const DDSurfaceLock& l, int x, int y) {
        const BYTE* p = l.m_lpBits + (static_cast<size_t>(y) * l.m_nPitch + x) * l.m_nByte;
        if (l.m_nByte == 1) return *p;
        if (l.m_nByte == 2) return static_cast<uint32_t>(p[0] | p[1] << 8);
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

// The small conversions are inline: the software ways call them for every pixel.
inline bool DDSoftPixels::Transparent(uint32_t v) const {
    if (!m_bD3D) return IsTransmit(v);
    return m_nBpp == 16 ? (v & 0xA000) == 0 : (v >> 24) == 0;
}

inline DDRGB DDSoftPixels::Split(uint32_t v) const {
    if (m_nBpp != 16) return DDRGB{static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF),
                                   static_cast<int>(v & 0xFF)};
    const DDCOLORMASK& m = cmSurface;
    return DDRGB{static_cast<int>(v >> m.nShiftR) & m.nMaxR, static_cast<int>(v >> m.nShiftG) & m.nMaxG,
                 static_cast<int>(v >> m.nShiftB) & m.nMaxB};
}

inline uint32_t DDSoftPixels::Pack(const DDRGB& c) const {
    if (m_nBpp != 16) return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    const DDCOLORMASK& m = cmSurface;
    return static_cast<uint32_t>(c.r << m.nShiftR | c.g << m.nShiftG | c.b << m.nShiftB);
}

inline uint32_t DDSoftPixels::AddColor(uint32_t v) const {
    if (!m_bAdd) return v;
    const DDRGB c = Split(v);
    const DDRGB sum{std::min(c.r + m_add.r, MaxR()), std::min(c.g + m_add.g, MaxG()), std::min(c.b + m_add.b, MaxB())};
    if (m_nBpp == 16) return Pack(sum) | 0x8000;
    return (v & 0xFF000000u) | Pack(sum);
}

inline uint32_t DDSoftPixels::Opaque(const DDRGB& c) const {
    if (m_nBpp != 16) return 0xFF000000u | Pack(c);
    if (!m_bBackLayout) return Pack(c) | 0x8000;
    const DDCOLORMASK& k = cmBackBuffer;
    return static_cast<uint32_t>(c.r << k.nShiftR | (c.g * 2) << k.nShiftG | c.b << k.nShiftB);
}

inline uint32_t DDSoftPixels::ToDstLayout(uint32_t v) const {
    if (!m_bBackLayout) return v;
    const DDCOLORMASK& k = cmBackBuffer;
    const DDRGB c = Split(v);
    return static_cast<uint32_t>(c.r << k.nShiftR | (c.g * 2) << k.nShiftG | c.b << k.nShiftB);
}

// The Direct3D hardware way of an effect blitter: the destination is a render target and the source
// is not a system-memory texture (both already resolved).
bool DDUseEffectQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src);
// Resolves a surface as the software ways do: the alias, then the virtual back buffer.
void DDResolveEffectSurface(DDSURFACEDATA*& sd);

// Texture stage 0 of an effect quad.
struct DDEFFECTSTAGE {
    DWORD colorOp = D3DTOP_MODULATE, colorArg1 = D3DTA_TEXTURE, colorArg2 = D3DTA_DIFFUSE;
    DWORD alphaOp = D3DTOP_MODULATE, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_DIFFUSE;
    DWORD textureFactor = 0xFFFFFFFF;
};
// Draws one quad of the source's texture onto the render-target destination through the source's own
// vertex buffer, then parks the render target and sets the alpha operation back to SELECTARG1 of the
// texture. 0 when the vertex buffer cannot be locked or the scene or target cannot be set.
int DDDrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const D3DTLVERTEX quad[4], const DDEFFECTSTAGE& stage);
