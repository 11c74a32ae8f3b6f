/*
 * Mixes a source picture with the destination, or with one palette colour, for the translucent and
 * tint blits. Each public function first resolves copies of both surface pointers and asks
 * DDUseEffectQuad whether one textured quad can do the work. Otherwise DDSoftPixels locks the
 * original surfaces and a Direct3D or DirectDraw routine computes the clipped pixels. The two
 * routines differ in their transparency test, their rounding and what they do with the fourth
 * byte, so a change to one does not carry over to the other.
 */
#include "media/graphics/DDSoftBlit.h"

#include <cstring>

#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSoftPixels.h"

namespace {

// The source weight of the tint per level: the hardware blend factor, and the software one.
int TintWeight(int level, bool hardware) {
    static const int kHardware[] = {128, 80, 48, 16}, kSoftware[] = {128, 64, 32, 16};
    // Callers turn away levels below 1 beforehand, so 0 is reached from level 5 up and means that
    // nothing of the source remains.
    if (level < 1 || level > 4) return 0;
    return (hardware ? kHardware : kSoftware)[level - 1];
}

void AlphaDirect3D(DDSoftPixels& px, int x, int y, int w, int h, int sx, int sy, int flags) {
    const DDCOLORMASK& k = cmBackBuffer;
    px.Walk(x, y, w, h, sx, sy, [&](int tx, int ty, uint32_t s) {
        // Only flags 1 leaves pixels out; with other flags a transparent source pixel is mixed
        // like the rest.
        if (flags == 1 && px.Transparent(s)) return;
        const uint32_t d = px.Dst(tx, ty);
        const DDRGB a = px.Split(s);
        // The back buffer has its own layout, so its pixel cannot go through Split. Its green has
        // 6 bits against the source's 5, hence the doubling: source green 31 counts as 62, and
        // with 63 below it the mean is 62.
        if (px.m_bBackLayout) {
            const int dr = static_cast<int>(d >> k.nShiftR) & k.nMaxR, dg = static_cast<int>(d >> k.nShiftG) & k.nMaxG,
                      db = static_cast<int>(d >> k.nShiftB) & k.nMaxB;
            px.Put(tx, ty, static_cast<uint32_t>(((a.r + dr) >> 1) << k.nShiftR | ((dg + 2 * a.g) >> 1) << k.nShiftG |
                                                 ((a.b + db) >> 1) << k.nShiftB));
            return;
        }
        // Between textures both pixels share one layout, and the result is written opaque whatever
        // alpha the source had.
        const DDRGB b = px.Split(d);
        px.Put(tx, ty, px.Opaque({((a.r + b.r) >> 1) & px.MaxR(), ((a.g + b.g) >> 1) & px.MaxG(),
                                  ((a.b + b.b) >> 1) & px.MaxB()}));
    });
}

// DirectDraw at 32 bits, a row at a time: a source pixel of the transparent colour is left out
// (flags 1), one over the transparent colour is copied, any other pixel becomes the mean of the two,
// each channel rounded down, keeping the destination's fourth byte. The mean of two bytes is their
// common bits plus half their differing ones: (a & b) + ((a ^ b) >> 1), which never carries into the
// next byte.
uint32_t MeanPixel(uint32_t s, uint32_t d, uint32_t key, int flags) {
    // The source is tested before the destination, so where both are transparent the destination
    // stays untouched, its fourth byte included.
    if (flags == 1 && (s & 0xFFFFFF) == key) return d;
    if ((d & 0xFFFFFF) == key) return s;
    // For the bytes 200 and 100 the common bits are 64 and half the differing ones 86, together
    // 150. The mask removes the bit that the shift brings in from the byte above.
    const uint32_t mean = (s & d) + (((s ^ d) >> 1) & 0x7F7F7F7Fu);
    return (d & 0xFF000000u) | (mean & 0x00FFFFFFu);
}

#if defined(__GNUC__)
// Eight pixels at once in the compiler's own vectors: the same operations as MeanPixel, each lane
// choosing by masks. Compiled once for the baseline and, on x86-64, once for AVX2, which the
// processor's abilities choose between when the program runs.
using MeanLanes = uint32_t __attribute__((vector_size(32)));

// Returns how many pixels were done, a multiple of 8; the caller must finish the rest. A row of 21
// returns 16 and leaves 5.
[[gnu::always_inline]] inline int MeanLanesRow(BYTE* out, const BYTE* in, int n, uint32_t key, int flags) {
    const MeanLanes color = MeanLanes{} + 0x00FFFFFFu, half = MeanLanes{} + 0x7F7F7F7Fu;
    const MeanLanes keys = MeanLanes{} + key, sourceKeys = flags == 1 ? keys : MeanLanes{} + 0xFFFFFFFFu;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        MeanLanes s, d;
        // Copying through memcpy lets a row begin at any address, since a clipped row need not be
        // aligned to the 32 bytes of a vector.
        std::memcpy(&s, in + 4 * i, sizeof s);
        std::memcpy(&d, out + 4 * i, sizeof d);
        const MeanLanes mean = (s & d) + (((s ^ d) >> 1) & half);
        MeanLanes r = (d & ~color) | (mean & color);
        // A comparison gives all ones in the lanes that match and zero in the others, so it serves
        // directly as a mask.
        const MeanLanes dKeyed = reinterpret_cast<MeanLanes>((d & color) == keys);
        r = (dKeyed & s) | (~dKeyed & r);
        // Without flags 1 no source is left out: its colour (24 bits) never equals all ones.
        const MeanLanes sKeyed = reinterpret_cast<MeanLanes>((s & color) == sourceKeys);
        // Applied last so that a transparent source wins over a transparent destination, the same
        // precedence as the first test of MeanPixel.
        r = (sKeyed & d) | (~sKeyed & r);
        std::memcpy(out + 4 * i, &r, sizeof r);
    }
    return i;
}

int MeanRowBaseline(BYTE* out, const BYTE* in, int n, uint32_t key, int flags) {
    return MeanLanesRow(out, in, n, key, flags);
}

#if defined(__x86_64__)
// The shared body is forced inline so that it is compiled here with AVX2 instructions; calling
// this on a processor without them would fault.
__attribute__((target("avx2"))) int MeanRowWide(BYTE* out, const BYTE* in, int n, uint32_t key, int flags) {
    return MeanLanesRow(out, in, n, key, flags);
}
#endif
#endif

void AlphaDirectDraw32(DDSoftPixels& px, int x, int y, int w, int h, int sx, int sy, int flags) {
    const uint32_t key = dwTransmit;
#if defined(__GNUC__) && defined(__x86_64__)
    // The choice is made at the first call and kept for the later ones.
    static const auto lanes = __builtin_cpu_supports("avx2") ? &MeanRowWide : &MeanRowBaseline;
#elif defined(__GNUC__)
    constexpr auto lanes = &MeanRowBaseline;
#endif
    px.WalkRows(x, y, w, h, sx, sy, [&](BYTE* out, const BYTE* in, int n) {
        int i = 0;
#if defined(__GNUC__)
        i = lanes(out, in, n, key, flags);
#endif
        // Finishes the pixels short of a full group of eight, or does the whole row where the
        // vector code is not compiled in and i is still 0.
        for (; i < n; ++i) {
            uint32_t s, d;
            std::memcpy(&s, in + 4 * i, 4);
            std::memcpy(&d, out + 4 * i, 4);
            d = MeanPixel(s, d, key, flags);
            std::memcpy(out + 4 * i, &d, 4);
        }
    });
}

void AlphaDirectDraw(DDSoftPixels& px, int x, int y, int w, int h, int sx, int sy, int flags, const BYTE* table) {
    if (px.m_nBpp == 32) return AlphaDirectDraw32(px, x, y, w, h, sx, sy, flags);
    px.Walk(x, y, w, h, sx, sy, [&](int tx, int ty, uint32_t s) {
        const uint32_t d = px.Dst(tx, ty);
        if (px.m_nBpp == 8) {
            // At 8 bits index 0 is the transparent one, in the source and in the destination
            // alike.
            if (flags == 1 && s == 0) return;
            // The destination picks the row of the table and the source the column: 3 under 10
            // reads entry 778. DDBltAlpha has already refused a null table at this depth.
            px.Put(tx, ty, d == 0 ? s : table[d * 256 + s]);
            return;
        }
        if (flags == 1 && px.IsTransmit(s)) return;
        if (px.IsTransmit(d)) {
            px.Put(tx, ty, s);
            return;
        }
        const DDRGB a = px.Split(s), b = px.Split(d);
        // 16 bits mix on the 0 ... 255 scale.
        auto mix = [](int p, int q, int max) { return ((p * 255 / max + q * 255 / max) >> 1) * max / 255; };
        // Every division rounds down, so the result can fall below the plain mean: with a maximum
        // of 31, two channels of 10 become 82 each, mix to 82 and come back as 9.
        px.Put(tx, ty, px.Pack({mix(b.r, a.r, px.MaxR()), mix(b.g, a.g, px.MaxG()), mix(b.b, a.b, px.MaxB())}));
    });
}

void ColorChangeDirect3D(DDSoftPixels& px, int x, int y, int w, int h, int sx, int sy, int flags,
                         const PALETTEENTRY& e, int level) {
    // The tint is brought to the precision of the pixel channels once: 200 with a maximum of 31
    // becomes 24.
    const DDRGB t{e.peRed * px.MaxR() / 255, e.peGreen * px.MaxG() / 255, e.peBlue * px.MaxB() / 255};
    const float f = static_cast<float>(TintWeight(level, false)) / 255.0f;
    const float rest = 1.0f - f;
    // The tint's share is the same for every pixel, so it is worked out before the walk and only
    // added inside it.
    const float tr = rest * static_cast<float>(t.r), tg = rest * static_cast<float>(t.g),
                tb = rest * static_cast<float>(t.b);
    px.Walk(x, y, w, h, sx, sy, [&](int tx, int ty, uint32_t s) {
        if (flags == 1 && px.Transparent(s)) return;
        // The add colour goes on before the tint, so the tint weakens it together with the source.
        const DDRGB c = px.Split(px.AddColor(s));
        // Level 1 is an exact half in whole numbers; the factor 128 / 255 would lean slightly
        // toward the source.
        if (level == 1) {
            px.Put(tx, ty, px.Opaque({((c.r + t.r) >> 1) & px.MaxR(), ((c.g + t.g) >> 1) & px.MaxG(),
                                      ((c.b + t.b) >> 1) & px.MaxB()}));
            return;
        }
        // At level 3 the source keeps 32 / 255: a channel of 100 tinted toward 200 gives 187, the
        // fraction cut off. From level 5 the factor is 0 and the tint itself comes out.
        auto mix = [f](int v, float tint) { return static_cast<int>(static_cast<float>(v) * f + tint); };
        px.Put(tx, ty, px.Opaque({mix(c.r, tr), mix(c.g, tg), mix(c.b, tb)}));
    });
}

void ColorChangeDirectDraw(DDSoftPixels& px, int x, int y, int w, int h, int sx, int sy, int flags,
                           const PALETTEENTRY& e, const BYTE* table, int palNum, int level) {
    const int er = e.peRed * 255 / px.MaxR(), eg = e.peGreen * 255 / px.MaxG(), eb = e.peBlue * 255 / px.MaxB();
    px.Walk(x, y, w, h, sx, sy, [&](int tx, int ty, uint32_t s) {
        if (flags == 1 && px.IsTransmit(s)) return;
        // A negative level copies the pixel, but only after the transparency test, so flags 1
        // still leaves holes.
        if (level < 0) {
            px.Put(tx, ty, s);
            return;
        }
        if (px.m_nBpp == 8) {
            // Each lookup feeds its index into the next one, the pixel choosing the row and the
            // tint entry the column, so every level blends once more through the table.
            for (int n = 0; n < level; ++n) s = table[s * 256 + static_cast<BYTE>(palNum)];
            px.Put(tx, ty, s);
            return;
        }
        DDRGB c = px.Split(s);
        // Channels of 16 bits are widened to 0 ... 255 for the averaging and scaled back when
        // packed; 31 of 31 becomes 255.
        if (px.m_nBpp == 16) c = {c.r * 255 / px.MaxR(), c.g * 255 / px.MaxG(), c.b * 255 / px.MaxB()};
        // Each pass halves what remains of the source: 200 toward 0 becomes 100 at level 1, 50 at
        // level 2 and 25 at level 3.
        for (int n = 0; n < level; ++n) c = {(c.r + er) >> 1, (c.g + eg) >> 1, (c.b + eb) >> 1};
        if (px.m_nBpp == 32) {
            // Pack leaves the fourth byte at zero, so the destination's own is put back.
            px.Put(tx, ty, (px.Dst(tx, ty) & 0xFF000000u) | px.Pack(c));
            return;
        }
        px.Put(tx, ty, px.Pack({c.r * px.MaxR() / 255, c.g * px.MaxG() / 255, c.b * px.MaxB() / 255}));
    });
}

// The hardware way of both blitters: the source rectangle as one quad with opaque white vertices
// (or the given vertex colour) and the stage set-up of the blitter.
BOOL EffectQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, DDSURFACEDATA* origin, int sx,
                int sy, D3DCOLOR diffuse, const DDEFFECTSTAGE& stage) {
    // The blit is one to one, so the source size starts as the destination size. The mapping is
    // given the surface as the caller named it, because src has already been resolved and no
    // longer tells which alias was meant.
    int sw = w, sh = h;
    DDMapAliasRect(origin, sx, sy, sw, sh);
    D3DTLVERTEX quad[4];
    DDMakeBltQuad(quad, x, y, w, h, src, sx, sy, sw, sh, diffuse);
    return DDDrawEffectQuad(dst, src, quad, stage) ? TRUE : FALSE;
}

}  // namespace

BOOL DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                const BYTE* table, int level) {
    // Copies are resolved because the caller's src is still needed for the alias mapping, and
    // px.Lock resolves the originals itself.
    DDSURFACEDATA *to = dst, *from = src;
    DDResolveEffectSurface(to);
    DDResolveEffectSurface(from);
    // The level becomes the vertex alpha, which the default stage multiplies with the texture's:
    // level 55 gives alpha 200. Flags and table play no part in the quad.
    if (DDUseEffectQuad(to, from))
        return EffectQuad(to, x, y, w, h, from, src, sx, sy, static_cast<D3DCOLOR>(255 - level) << 24 | 0xFFFFFF,
                          DDEFFECTSTAGE{});
    DDSoftPixels px;
    // The table is tested before anything is locked; only DirectDraw at 8 bits reads it.
    if ((!lpDTCon && nBpp == 8 && !table) || !px.Lock(dst, src)) return FALSE;
    if (px.m_bD3D)
        AlphaDirect3D(px, x, y, w, h, sx, sy, flags);
    else
        AlphaDirectDraw(px, x, y, w, h, sx, sy, flags, table);
    return TRUE;
}

BOOL DDBltTranslucent(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                      const BYTE* table) {
    // Level 128 makes vertex alpha 127, about half, to match the even mix of the pixel ways.
    return DDBltAlpha(dst, x, y, w, h, src, sx, sy, flags, table, 128);
}

BOOL DDBltColorChange(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                      const PALETTEENTRY* palette, const BYTE* table, int palNum, int level, const DDCOLORPAIR* add) {
    // Having nothing to draw counts as success and is decided first, so such a call returns TRUE
    // even without a palette.
    if (level == 0 || (lpDTCon && level < 0)) return TRUE;
    if (!palette) return FALSE;
    // The cast keeps the index inside 256 entries: 256 wraps to 0 and -1 to 255.
    const PALETTEENTRY& e = palette[static_cast<BYTE>(palNum)];
    DDSURFACEDATA *to = dst, *from = src;
    DDResolveEffectSurface(to);
    DDResolveEffectSurface(from);
    if (DDUseEffectQuad(to, from)) {
        DDEFFECTSTAGE stage;
        // The stage blends texture and factor colour by the factor's alpha, which is the texture's
        // share, while the alpha operation passes the texture's own alpha through and so keeps its
        // transparent parts.
        stage.colorOp = D3DTOP_BLENDFACTORALPHA;
        stage.colorArg2 = D3DTA_TFACTOR;
        stage.alphaOp = D3DTOP_SELECTARG1;
        // Level 2 toward pure red gives 0x50FF0000: weight 80 in the top byte, the tint colour
        // below it.
        stage.textureFactor = static_cast<DWORD>(TintWeight(level, true)) << 24 | DWORD{e.peRed} << 16 |
                              DWORD{e.peGreen} << 8 | e.peBlue;
        return EffectQuad(to, x, y, w, h, from, src, sx, sy, 0xFFFFFFFF, stage);
    }
    DDSoftPixels px;
    if ((!lpDTCon && nBpp == 8 && !table) || !px.Lock(dst, src, add)) return FALSE;
    if (px.m_bD3D)
        ColorChangeDirect3D(px, x, y, w, h, sx, sy, flags, e, level);
    else
        ColorChangeDirectDraw(px, x, y, w, h, sx, sy, flags, e, table, palNum, level);
    return TRUE;
}
