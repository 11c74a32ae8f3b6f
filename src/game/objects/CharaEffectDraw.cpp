#include "game/objects/CharaEffectDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/database/cCharaEffectData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cCharaBase.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/DDSoftBlit.h"
#include "support/MathConst.h"
#include "media/graphics/DDBlt.h"

namespace {

// The palette entry the blur's stand-in at 8 bits tints toward.
constexpr int BLUR_TINT_8BIT = 31;

// What every handler draws with: the character's place on the screen, its cell and the running effect.
struct EffectDraw {
    cCharaBase& chara;
    DDSURFACEDATA* target;
    const CHARACELL& cell;
    int frozen;
    int draw;

    cCharaEffect& Effect() const { return chara.m_CharaEffect; }
    int Param(int n) const { return Effect().m_pDef ? Effect().m_pDef->m_nParam[n] : 0; }
    int Value() const { return TruncInt(Effect().m_dValue); }
    int X() const { return chara.m_rcScreen[0]; }
    int Y() const { return chara.m_rcScreen[1]; }
    int W() const { return chara.m_nDrawW; }
    int H() const { return chara.m_nDrawH; }
    int CentreX() const { return X() + W() / 2; }
    int CentreY() const { return Y() + H() / 2; }
    int Giant() const { return chara.GiantFactor(); }
    bool Scaled() const { return CellNeedsScaling(chara, cell); }
    DDSURFACEDATA* Source() const { return cell.src.lpSD[ChipSet()]; }
    DDSURFACEDATA* OtherFacing() const { return cell.src.lpSDOther[ChipSet()]; }
    int SX() const { return cell.src.nSX; }
    int SY() const { return cell.src.nSY; }
    const DDCOLORPAIR* Color() const { return cell.lpColor; }
    // One frame of the effect, unless the game is frozen.
    int Finish() const { return frozen ? 0 : Effect().Advance(); }
};

bool Direct3D() { return lpDTCon != nullptr; }
// Under Direct3D the work-image routines keep the colour pair; the behaviour switch draws them as
// under DirectDraw.
bool Direct3DWork() { return Direct3D() && !NoCharaBatch(); }

// The cell's size in its bitmap: a unit cell, or one of several blocks square.
int CellWidth(const cCharaBase& chara, const CHARACELL& cell) {
    return chara.m_nUnitDrawW * (cell.src.bCustomSize ? cell.src.nCellScale : 1);
}
int CellHeight(const cCharaBase& chara, const CHARACELL& cell) {
    return chara.m_nUnitDrawH * (cell.src.bCustomSize ? cell.src.nCellScale : 1);
}

void SetColor(const DDCOLORPAIR* color) {
    if (!color) return;
    DDSetColor(color->dwColor);
    DDSetColorOp(static_cast<D3DTEXTUREOP>(color->nColorOp));
}

void ResetColor(const DDCOLORPAIR* color) {
    if (!color) return;
    DDResetColor();
    DDResetColorOp();
}

// A blit of the effect from a source position; `scale` multiplies the effect value (the giant factor
// when drawing from the work image).
template <class Blit>
void DrawCommon(const EffectDraw& e, Blit blit) {
    if (!e.draw) return;
    if (e.Scaled()) {
        DDSuspendBatch();
        RenderCellToWork(e.chara, lpStretchWorkSD, e.cell);
        blit(lpStretchWorkSD, 0, 0, e.Giant());
        DDResumeBatch();
        return;
    }
    SetColor(e.Color());
    blit(e.Source(), e.SX(), e.SY(), 1);
    ResetColor(e.Color());
}

// Kind 0 and what the blinking kind shows.
void DrawPlain(const EffectDraw& e) {
    if (e.Scaled()) {
        DDBltStretchColor(e.target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(),
                          CellWidth(e.chara, e.cell), CellHeight(e.chara, e.cell), BLT_KEYED, e.Color());
    } else {
        DDBltColor(e.target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(), BLT_KEYED, e.Color());
    }
}

// A picture made in an intermediate image (cleared to twice the character's size) is copied to the
// character's place: with the colour pair, or plainly when `plain` asks for it; false when neither,
// and the picture is to be drawn straight to the target instead.
template <class Make>
bool ThroughIntermediate(const EffectDraw& e, bool plain, Make make) {
    if (!e.Color() && !plain) return false;
    DDSURFACEDATA* inter = lpStretchWorkSD;
    DDFillRect(inter, 0, 0, 2 * e.W(), 2 * e.H(), 0);
    make(inter, 0, 0);
    DDBltColor(e.target, e.X(), e.Y(), e.W(), e.H(), inter, 0, 0, BLT_KEYED, e.Color());
    return true;
}

int None(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    if (draw) DrawPlain(EffectDraw{chara, target, cell, frozen, draw});
    return 0;
}

int Burst(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw && e.Scaled()) {
        const bool d3d = Direct3DWork();
        if (d3d) {
            SetColor(e.Color());
            DDSuspendBatch();
        }
        RenderCellToWork(chara, lpStretchWorkSD, CHARACELL{cell.src, nullptr});
        DDBltBurst(target, e.X(), e.Y(), e.W(), e.H(), lpStretchWorkSD, 0, 0, e.Value() * e.Giant(), BLT_KEYED);
        if (d3d) {
            DDResumeBatch();
            ResetColor(e.Color());
        }
    } else if (draw) {
        SetColor(e.Color());
        DDBltBurst(target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(), e.Value(), BLT_KEYED);
        ResetColor(e.Color());
    }
    return e.Finish();
}

int Split(const EffectDraw& e, int vertical) {
    // Strips of the drawn height divided by the strip count; a damaged definition's count below 1
    // counts as 1.
    const int count = std::max(e.Param(3), 1);
    const int strip = (e.H() + count - 1) / count;
    DrawCommon(e, [&](DDSURFACEDATA* src, int sx, int sy, int scale) {
        DDBltSplit(e.target, e.X(), e.Y(), e.W(), e.H(), strip, e.Value() * scale, src, sx, sy, BLT_KEYED, vertical);
    });
    return e.Finish();
}

int SplitH(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    return Split(EffectDraw{chara, target, cell, frozen, draw}, 0);
}

int SplitV(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    return Split(EffectDraw{chara, target, cell, frozen, draw}, 1);
}

int Wave(const EffectDraw& e, int vertical) {
    cCharaEffect& effect = e.Effect();
    DrawCommon(e, [&](DDSURFACEDATA* src, int sx, int sy, int scale) {
        DDBltWave(e.target, e.X(), e.Y(), e.W(), e.H(), e.Param(3), e.Value() * scale, effect.m_nCounter,
                  e.Param(4) * scale, src, sx, sy, BLT_KEYED, vertical);
    });
    if (!e.frozen && ++effect.m_nCounter >= 360) effect.m_nCounter = 0;
    return e.Finish();
}

int WaveH(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    return Wave(EffectDraw{chara, target, cell, frozen, draw}, 0);
}

int WaveV(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    return Wave(EffectDraw{chara, target, cell, frozen, draw}, 1);
}

// The blinking and the translucent kinds change between their two states every interval (parameter
// 1): the state is drawn first, then the interval is tested, then the frame counted.
int Alternate(const EffectDraw& e) {
    cCharaEffect& effect = e.Effect();
    if (effect.m_nCounter >= e.Param(1)) {
        effect.m_nCounter = 0;
        effect.m_nCounter2 = !effect.m_nCounter2;
    }
    if (e.frozen) return 0;
    ++effect.m_nCounter;
    return effect.Advance();
}

int Blink(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw && chara.m_CharaEffect.m_nCounter2) DrawPlain(e);
    return Alternate(e);
}

// The rotation about the character's centre, from the cell or (a giant) from the second work image.
void RotateB(const EffectDraw& e) {
    if (!e.draw) return;
    if (e.Scaled()) {
        DDSuspendBatch();
        RenderCellToWork(e.chara, lpEffectWorkSD, e.cell);
        DDBltRotate(e.target, e.CentreX(), e.CentreY(), e.W(), e.H(), e.W() / 2, e.H() / 2, e.Value() * e.Giant(),
                    lpEffectWorkSD, 0, 0, BLT_KEYED);
        DDResumeBatch();
        return;
    }
    SetColor(e.Color());
    DDBltRotate(e.target, e.CentreX(), e.CentreY(), e.W(), e.H(), e.W() / 2, e.H() / 2, e.Value(), e.Source(), e.SX(),
                e.SY(), BLT_KEYED);
    ResetColor(e.Color());
}

int RotateA(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (Direct3D() || !e.Scaled()) {
        RotateB(e);
        return e.Finish();
    }
    if (draw) {
        // DirectDraw turns a giant's cell at the cell's own size inside a square that holds it at
        // every angle, then stretches that square over the character: fast rather than exact.
        const int cw = CellWidth(chara, cell), ch = CellHeight(chara, cell);
        const int side = TruncInt(std::max(cw, ch) * dSqrt2);
        const int d = TruncInt(dSqrt2 * e.W());
        DDSURFACEDATA* work = lpEffectWorkSD;
        DDFillRect(work, 0, 0, side, side, 0);
        DDBltRotate(work, side / 2, side / 2, cw, ch, cw / 2, ch / 2, e.Value(), e.Source(), e.SX(), e.SY(), BLT_KEYED);
        DDBltStretch(target, e.CentreX() - d / 2, e.CentreY() - d / 2, d, d, work, 0, 0, side, side, BLT_KEYED);
    }
    return e.Finish();
}

int RotateBKind(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    RotateB(e);
    return e.Finish();
}

int RotateDepth(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw) {
        // Both faces are stretched from their own cells, so a giant needs no work image.
        const int scale = e.Scaled() ? e.Giant() : 1;
        SetColor(e.Color());
        DDBltRotateDepth(target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(), e.OtherFacing(), e.SX(),
                         e.SY(), CellWidth(chara, cell), CellHeight(chara, cell), BLT_KEYED, e.Value() * scale, 0);
        ResetColor(e.Color());
    }
    return e.Finish();
}

int Circle(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw && !e.Scaled() && !Direct3D()) {
        DDBltCircle(target, e.CentreX(), e.CentreY(), e.W() / 2, e.H() / 2, e.Value(), e.Param(3), e.Source(),
                    e.SX() + e.W() / 2, e.SY() + e.H() / 2, BLT_KEYED);
    } else if (draw) {
        DDSuspendBatch();
        RenderCellToWork(chara, lpStretchWorkSD, CHARACELL{cell.src, nullptr});
        DDBltCircle(target, e.CentreX(), e.CentreY(), e.W() / 2, e.H() / 2, e.Value() * e.Giant(),
                    e.Param(3) * e.Giant(), lpStretchWorkSD, e.W() / 2, e.H() / 2, BLT_KEYED);
        DDResumeBatch();
    }
    return e.Finish();
}

int Zoom(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    const double grow = chara.m_CharaEffect.m_dValue - 32;
    // The value is the width the unit cell grows to; a giant grows by half of it times its factor.
    const int by = e.Scaled() ? TruncInt(grow * e.Giant()) >> 1 : TruncInt(grow);
    DrawCommon(e, [&](DDSURFACEDATA* src, int sx, int sy, int) {
        DDBltStretch(target, e.X() - by / 2, e.Y() - by / 2, e.W() + by, e.H() + by, src, sx, sy, e.W(), e.H(), BLT_KEYED);
    });
    return e.Finish();
}

int Lens(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (!draw) return e.Finish();
    const int ox = e.Param(3) * e.Giant(), oy = e.Param(4) * e.Giant();
    const int r = TruncInt(dSqrt2 * (std::max(std::abs(ox), std::abs(oy)) + e.W() / 2));
    const int lx = e.CentreX() + ox, ly = e.CentreY() + oy;
    const int scx = e.W() / 2 + ox, scy = e.H() / 2 + oy;
    DDSURFACEDATA* work = lpEffectWorkSD;
    DDSuspendBatch();
    if (Direct3DWork()) {
        DDFillRect(work, 0, 0, 4 * r, 4 * r, 0);
        RenderCellToWork(chara, work, CHARACELL{cell.src, nullptr});
        DDBltLens(target, lx, ly, r, e.Value() * e.Giant(), work, scx, scy, BLT_KEYED, 0, e.Color());
        DDResumeBatch();
        return e.Finish();
    }
    const int side = !Direct3D() && nBpp != 16 ? 2 * r : 4 * r;
    DDFillRect(work, 0, 0, side, side, 0);
    int depth = e.Value();
    if (e.Scaled()) {
        RenderCellToWork(chara, work, CHARACELL{cell.src, nullptr});
        depth *= e.Giant();
    } else {
        SetColor(e.Color());
        DDBlt(work, 0, 0, e.W(), e.H(), e.Source(), e.SX(), e.SY(), BLT_KEYED);
        ResetColor(e.Color());
    }
    if (Direct3D() && (e.Color() || lpDTCon->bLensWork)) {
        DDSURFACEDATA* inter = lpStretchWorkSD;
        DDFillRect(inter, 0, 0, 4 * r, 4 * r, 0);
        DDBltLens(inter, r, r, r, depth, work, scx, scy, BLT_KEYED, 0, nullptr);
        DDBltColor(target, lx - r, ly - r, 2 * r, 2 * r, inter, 0, 0, BLT_KEYED, e.Color());
    } else {
        DDBltLens(target, lx, ly, r, depth, work, scx, scy, BLT_KEYED, 0, nullptr);
    }
    DDResumeBatch();
    return e.Finish();
}

void ColorChangeFrom(const EffectDraw& e, DDSURFACEDATA* src, int sx, int sy, const DDCOLORPAIR* color) {
    DDBltColorChange(e.target, e.X(), e.Y(), e.W(), e.H(), src, sx, sy, BLT_KEYED, palBase, byBlendTable, e.Param(3),
                     e.Value(), color);
}

int ColorChange(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (!draw) return e.Finish();
    DDSuspendBatch();
    if (Direct3DWork()) {
        RenderCellToWork(chara, lpStretchWorkSD, CHARACELL{cell.src, nullptr});
        ColorChangeFrom(e, lpStretchWorkSD, 0, 0, e.Color());
    } else if (e.Scaled() || e.Color()) {
        RenderCellToWork(chara, lpEffectWorkSD, cell);
        ColorChangeFrom(e, lpEffectWorkSD, 0, 0, nullptr);
    } else {
        ColorChangeFrom(e, e.Source(), e.SX(), e.SY(), nullptr);
    }
    DDResumeBatch();
    return e.Finish();
}

int Translucent(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw && !chara.m_CharaEffect.m_nCounter2) {
        if (e.Scaled() || (Direct3D() && e.Color())) {
            DDSuspendBatch();
            RenderCellToWork(chara, lpEffectWorkSD, cell);
            DDBltTranslucent(target, e.X(), e.Y(), e.W(), e.H(), lpEffectWorkSD, 0, 0, BLT_KEYED, byBlendTable);
            DDResumeBatch();
        } else {
            DDBltTranslucent(target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(), BLT_KEYED, byBlendTable);
        }
    }
    return Alternate(e);
}

// The mosaic and the blur: a filter of the cell, never scaled with a giant. `filter` draws from a
// source position into a target at a position.
template <class Filter>
void DrawFilter(const EffectDraw& e, Filter filter) {
    DDSuspendBatch();
    if (Direct3DWork()) {
        RenderCellToWork(e.chara, lpStretchWorkSD, CHARACELL{e.cell.src, nullptr});
        filter(e.target, e.X(), e.Y(), lpStretchWorkSD, 0, 0, e.Color());
    } else if (!Direct3D() && !e.Scaled()) {
        filter(e.target, e.X(), e.Y(), e.Source(), e.SX(), e.SY(), nullptr);
    } else {
        RenderCellToWork(e.chara, lpEffectWorkSD, e.cell);
        const bool madeApart = Direct3D() && ThroughIntermediate(e, !e.Scaled() || lpDTCon->bLensWork,
                                                                  [&](DDSURFACEDATA* inter, int x, int y) {
                                                                      filter(inter, x, y, lpEffectWorkSD, 0, 0, nullptr);
                                                                  });
        if (!madeApart) filter(e.target, e.X(), e.Y(), lpEffectWorkSD, 0, 0, nullptr);
    }
    DDResumeBatch();
}

int Mosaic(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (draw) {
        DrawFilter(e, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* src, int sx, int sy, const DDCOLORPAIR* c) {
            DDBltMosaic(to, x, y, e.W(), e.H(), e.Value(), src, sx, sy, BLT_KEYED, c);
        });
    }
    return e.Finish();
}

int Blur(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const EffectDraw e{chara, target, cell, frozen, draw};
    if (!draw) return e.Finish();
    if (nBpp == 8 && !Direct3DWork()) {
        // No blur at 8 bits: the cell is tinted through the blend table instead.
        DDSuspendBatch();
        if (e.Scaled()) {
            RenderCellToWork(chara, lpEffectWorkSD, cell);
            DDBltColorChange(target, e.X(), e.Y(), e.W(), e.H(), lpEffectWorkSD, 0, 0, BLT_KEYED, palBase, byBlendTable,
                             BLUR_TINT_8BIT, e.Value(), nullptr);
        } else {
            DDBltColorChange(target, e.X(), e.Y(), e.W(), e.H(), e.Source(), e.SX(), e.SY(), BLT_KEYED, palBase,
                             byBlendTable, BLUR_TINT_8BIT, e.Value(), nullptr);
        }
        DDResumeBatch();
        return e.Finish();
    }
    DrawFilter(e, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* src, int sx, int sy, const DDCOLORPAIR* c) {
        DDBltBlur(to, x, y, e.W(), e.H(), e.Value(), e.Value(), src, sx, sy, BLT_KEYED, c);
    });
    return e.Finish();
}

}  // namespace

const DRAWCHARAEFFECT pfnDrawCharaEffect[CHARA_EFFECT_KINDS] = {
    None,         // 0
    Burst,        // 1 "破裂"
    SplitH,       // 2 "分割（横）"
    SplitV,       // 3 "分割（縦）"
    WaveH,        // 4 "波（横）"
    WaveV,        // 5 "波（縦）"
    Blink,        // 6 "点滅"
    RotateA,      // 7 "回転A"
    RotateBKind,  // 8 "回転B"
    RotateDepth,  // 9 "回転（奥）"
    Circle,       // 10 "円"
    Zoom,         // 11 "拡大"
    Lens,         // 12 "レンズ"
    ColorChange,  // 13 "色変化"
    Translucent,  // 14 "半透明"
    Mosaic,       // 15 "モザイク"
    Blur,         // 16 "ぼかし"
};

bool CellNeedsScaling(const cCharaBase& chara, const CHARACELL& cell) {
    const int giant = chara.GiantFactor();
    if (cell.src.bCustomSize) return giant != cell.src.nCellScale;
    return giant > 1;
}

void DrawCellPlain(const cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell) {
    DDBltColor(target, 0, 0, chara.m_nDrawW, chara.m_nDrawH, cell.src.lpSD[ChipSet()], cell.src.nSX, cell.src.nSY,
               BLT_KEYED, cell.lpColor);
}

void RenderCellToWork(const cCharaBase& chara, DDSURFACEDATA* work, const CHARACELL& cell) {
    // Work images keep what was drawn last: the cell's transparent pixels must stay transparent.
    DDFillRect(work, 0, 0, chara.m_nDrawW, chara.m_nDrawH, 0);
    if (!CellNeedsScaling(chara, cell)) {
        DrawCellPlain(chara, work, cell);
        return;
    }
    DDBltStretchColor(work, 0, 0, chara.m_nDrawW, chara.m_nDrawH, cell.src.lpSD[ChipSet()], cell.src.nSX,
                      cell.src.nSY, CellWidth(chara, cell), CellHeight(chara, cell), BLT_KEYED, cell.lpColor);
}
