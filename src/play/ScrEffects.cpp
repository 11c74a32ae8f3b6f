// The screen effects drawn over the finished picture of the stage (before the status bar, which they
// never touch) and the screen colour drawn over everything.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/BitmapTable.h"
#include "data/database/cCharaEffectData.h"
#include "data/stage/cScreenArea.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/DDSoftBlit.h"
#include "media/graphics/SurfaceTable.h"
#include "play/ScrEffects.h"
#include "play/cPlayScene.h"
#include "support/MathConst.h"

namespace {

// What a moved or shrunk picture leaves uncovered.
constexpr int BACK_COLOUR = 16;
// The second work surface, which the rotation, the lens and the mosaic copy the view into.
constexpr int BMP_SCREENWORK2 = BMP_SCREENWORK + 1;

cScrEffect& Effect() { return lpPlayScene->m_ScrEffect; }
int Param(int n) { return Effect().m_pDef ? Effect().m_pDef->m_nParam[n] : 0; }
// The time and the counts the effects divide by: a damaged value of 0 or below counts as 1.
int AtLeastOne(int v) { return v > 0 ? v : 1; }
int Value() { return TruncInt(Effect().m_dValue); }
DDSURFACEDATA* View() { return &BackBuffer; }

// The whole view copied to a work surface.
DDSURFACEDATA* CopyView(int row) {
    DDSURFACEDATA* work = &sdBitmap[row];
    DDBlt(work, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, View(), 0, 0, BLT_OPAQUE);
    return work;
}

void FillView() { DDFillRect(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, BACK_COLOUR); }

// The transformed copy is drawn opaque, whatever alpha the stage's drawing left in it.
template <class F>
void DrawOpaque(F draw) {
    DDSetAlphaOp(D3DTOP_DISABLE);
    draw();
    DDResetAlphaOp();
}

// The epilogue: one frame of the effect from a to b, unless the game is frozen.
int Advance(int frozen, int a, int b) { return frozen ? 0 : Effect().Advance(a, b, Effect().m_dStep); }
// The effects that run from the start to the end value.
int AdvanceValue(int frozen) { return Advance(frozen, Param(1), Param(2)); }
// The effects whose value counts their time.
int AdvanceTime(int frozen) { return Advance(frozen, 0, AtLeastOne(Param(0))); }

// The centre of the hero's graphic on the view.
void HeroCentre(int& x, int& y) {
    const cHero& hero = vecHero.At(0);
    x = hero.m_rcScreen[0] + (hero.m_nDrawW >> 1);
    y = hero.m_rcScreen[1] + (hero.m_nDrawH >> 1);
}

int ScrNone(int) {
    if (lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

int ScrMove(int frozen) {
    cScrEffect& e = Effect();
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    FillView();
    DrawOpaque([&] { DDBlt(View(), e.m_nI1, e.m_nI2, VIEW_WIDTH, VIEW_HEIGHT, work, 0, 0, BLT_OPAQUE); });
    if (frozen) return 0;
    const int time = AtLeastOne(Param(0));
    const double v = e.m_dValue;
    e.m_nI1 = TruncInt((static_cast<double>(Param(3)) - Param(1)) / time * v + Param(1));
    e.m_nI2 = TruncInt(v * (static_cast<double>(Param(4)) - Param(2)) / time + Param(2));
    return AdvanceTime(frozen);
}

// The shake's offset swings between the amplitude and its negative, amplitude x count times over.
void Swing(cScrEffect& e) {
    const double amplitude = Param(1);
    const double step = 4.0 * amplitude * Param(2) / (AtLeastOne(Param(0)) * 6.0);
    if (e.m_nI1 == 0) {
        e.m_dShift += step;
        if (e.m_dShift >= amplitude) {
            e.m_dShift = amplitude;
            e.m_nI1 = 1;
        }
    } else {
        e.m_dShift -= step;
        if (e.m_dShift <= -amplitude) {
            e.m_dShift = -amplitude;
            e.m_nI1 = 0;
        }
    }
}

int ScrShakeX(int frozen) {
    cScrEffect& e = Effect();
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    const double d = e.m_dShift;
    if (d > 0) DDFillRect(View(), 0, 0, TruncInt(d + 1), VIEW_HEIGHT, BACK_COLOUR);
    else if (d < 0) DDFillRect(View(), TruncInt(d + VIEW_WIDTH), 0, TruncInt(1 - d), VIEW_HEIGHT, BACK_COLOUR);
    DrawOpaque([&] { DDBlt(View(), TruncInt(d), 0, VIEW_WIDTH, VIEW_HEIGHT, work, 0, 0, BLT_OPAQUE); });
    if (frozen) return 0;
    Swing(e);
    return AdvanceTime(frozen);
}

int ScrShakeY(int frozen) {
    cScrEffect& e = Effect();
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    FillView();
    DrawOpaque([&] { DDBlt(View(), 0, TruncInt(e.m_dShift), VIEW_WIDTH, VIEW_HEIGHT, work, 0, 0, BLT_OPAQUE); });
    if (frozen) return 0;
    Swing(e);
    return AdvanceTime(frozen);
}

int Split(int frozen, int vertical) {
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    FillView();
    const int length = vertical ? VIEW_WIDTH : VIEW_HEIGHT;
    const int count = AtLeastOne(Param(3));
    const int strip = (length + count - 1) / count;
    DrawOpaque([&] { DDBltSplit(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, strip, Value(), work, 0, 0, BLT_OPAQUE, vertical); });
    return AdvanceValue(frozen);
}

int ScrSplitX(int frozen) { return Split(frozen, 0); }
int ScrSplitY(int frozen) { return Split(frozen, 1); }

int Wave(int frozen, int vertical) {
    cScrEffect& e = Effect();
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    FillView();
    DrawOpaque([&] {
        DDBltWave(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, Param(3), e.m_dValue, e.m_nI1, Param(4), work, 0, 0, BLT_OPAQUE, vertical);
    });
    if (frozen) return 0;
    if (++e.m_nI1 >= 360) e.m_nI1 = 0;
    return AdvanceValue(frozen);
}

int ScrWaveX(int frozen) { return Wave(frozen, 0); }
int ScrWaveY(int frozen) { return Wave(frozen, 1); }

// The stage is hidden behind its background layers for an interval, then shown for one, and so on.
int ScrBlink(int frozen) {
    cScrEffect& e = Effect();
    if (e.m_nI2 == 0) {
        lpPlayScene->DrawBackLayers(View(), 0);
        lpPlayScene->DrawBackLayers(View(), 1);
    }
    if (frozen) return 0;
    if (e.m_nI1 >= Param(1)) {
        e.m_nI1 = 0;
        e.m_nI2 = !e.m_nI2;
    }
    ++e.m_nI1;
    return AdvanceTime(frozen);
}

int ScrRotate(int frozen) {
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK2);
    FillView();
    DrawOpaque([&] {
        DDBltRotate(View(), VIEW_WIDTH / 2, VIEW_HEIGHT / 2, VIEW_WIDTH, VIEW_HEIGHT, VIEW_WIDTH / 2, VIEW_HEIGHT / 2, Value(), work, 0, 0, BLT_OPAQUE);
    });
    return AdvanceValue(frozen);
}

int ScrCircle(int frozen) {
    int cx = 0, cy = 0;
    HeroCentre(cx, cy);
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    FillView();
    DrawOpaque([&] {
        DDBltCircle(View(), cx, cy, std::max(cx, VIEW_WIDTH - cx), std::max(cy, VIEW_HEIGHT - cy), Value(), Param(3), work, cx,
                    cy, BLT_OPAQUE);
    });
    return AdvanceValue(frozen);
}

// The view magnified about the hero (or shrunk about the view's centre) by value / 640.
int ScrZoom(int frozen) {
    const double z = Effect().m_dValue / VIEW_WIDTH;
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK);
    if (z >= 1) {
        int cx = 0, cy = 0;
        HeroCentre(cx, cy);
        const int w = TruncInt(VIEW_WIDTH / z), h = TruncInt(VIEW_HEIGHT / z);
        const int left = std::clamp(cx - w / 2, 0, VIEW_WIDTH - w);
        const int top = std::clamp(cy - h / 2, 0, VIEW_HEIGHT - h);
        DrawOpaque([&] { DDBltStretch(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, work, left, top, w, h, BLT_OPAQUE); });
    } else {
        FillView();
        const int w = TruncInt(VIEW_WIDTH * z), h = TruncInt(VIEW_HEIGHT * z);
        DrawOpaque([&] {
            DDBltStretch(View(), VIEW_WIDTH / 2 - w / 2, VIEW_HEIGHT / 2 - h / 2, w, h, work, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, BLT_OPAQUE);
        });
    }
    return AdvanceValue(frozen);
}

int ScrLens(int frozen) {
    int ex = 0, ey = 0;
    HeroCentre(ex, ey);
    ex += Param(3);
    ey += Param(4);
    const double r = dSqrt2 * std::max(std::max(ex, VIEW_WIDTH - ex), std::max(ey, VIEW_HEIGHT - ey));
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK2);
    FillView();
    DrawOpaque([&] { DDBltLens(View(), ex, ey, TruncInt(r), Value(), work, ex, ey, BLT_OPAQUE, 0, nullptr); });
    return AdvanceValue(frozen);
}

int ScrMosaic(int frozen) {
    DDSURFACEDATA* work = CopyView(BMP_SCREENWORK2);
    FillView();
    DrawOpaque([&] { DDBltMosaic(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, Value(), work, 0, 0, BLT_OPAQUE, nullptr); });
    return AdvanceValue(frozen);
}

}  // namespace

const SCREFFECTHANDLER pfnScrEffect[SCREFFECT_KINDS] = {
    ScrNone,    // 0
    ScrMove,    // 1 移動
    ScrShakeX,  // 2 振動（横）
    ScrShakeY,  // 3 振動（縦）
    ScrSplitX,  // 4 分割（横）
    ScrSplitY,  // 5 分割（縦）
    ScrWaveX,   // 6 波（横）
    ScrWaveY,   // 7 波（縦）
    ScrBlink,   // 8 点滅
    ScrRotate,  // 9 回転
    ScrCircle,  // 10 円
    ScrZoom,    // 11 拡大
    ScrLens,    // 12 レンズ
    ScrMosaic,  // 13 モザイク
};

void cPlayScene::RunScrEffect(int frozen) {
    int kind = m_ScrEffect.Kind();
    // A kind the program does not know draws as no effect.
    if (kind < 0 || kind >= SCREFFECT_KINDS) kind = 0;
    if (!pfnScrEffect[kind](frozen)) return;
    m_ScrEffect.m_nId = 0;
    DDSetVirBackBuffer(0);
}

void cPlayScene::DrawScreenColor(int frozen) {
    cScreenColor& c = m_ScreenColor;
    if (!c.m_bActive) return;
    const double t = c.m_nTime ? static_cast<double>(c.m_nCounter) / c.m_nTime : 1;
    if (c.m_nMode == 0)
        c.m_nAlpha = TruncInt(255 - t * c.m_nStrength * 2.55);
    else
        c.m_nAlpha = c.m_nTime ? TruncInt(t * (255 - c.m_nPrevAlpha) + c.m_nPrevAlpha) : 255;
    const bool passOver = c.m_nCounter >= c.m_nTime;
    if (lpDTCon) {
        // A flash snaps back to the plain picture at the end of each pass.
        const int level = !frozen && passOver && c.m_bFlash ? 255 : c.m_nAlpha;
        if (lpDTCon->bVirBackBuffer) {
            DDSURFACEDATA* work = &sdBitmap[BMP_SCREENWORK];
            DDFillRectColor(work, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, 0xFF000000u | DWORD{c.m_byRed} << 16 | DWORD{c.m_byGreen} << 8 | c.m_byBlue);
            DDBltAlpha(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, work, 0, 0, BLT_OPAQUE, nullptr, level);
        } else {
            DDChangeColor(View(), 0, 0, VIEW_WIDTH, VIEW_HEIGHT, level, c.m_byRed, c.m_byGreen, c.m_byBlue);
        }
        if (frozen) return;
        if (passOver) {
            if (c.m_bFlash) {
                c.m_nCounter = 0;
                if (++c.m_nFlashes >= c.m_nRepeat) c.m_bActive = 0;
            } else if (c.m_nMode != 0 || c.m_nStrength == 0) {
                c.m_bActive = 0;
            }
            // A change with a strength stays drawn at its final level.
            return;
        }
    } else {
        if (frozen) return;
        if (nBpp != 8) {
            c.m_bActive = 0;
            return;
        }
        // The display palette is blended from the screen's own palette (palBase: the loaded palette as
        // the fades and the blinking colours leave it); an ended change leaves it as last set. A flash
        // snaps back to the screen's own palette at the end of each pass.
        PALETTEENTRY shown[256];
        if (passOver && c.m_bFlash)
            std::copy(std::begin(palBase), std::end(palBase), shown);
        else
            DDBlendPalette(shown, 0, 255, c.m_nAlpha, c.m_byRed, c.m_byGreen, c.m_byBlue, palBase);
        if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, shown);
        if (passOver) {
            if (!c.m_bFlash) {
                c.m_bActive = 0;
            } else {
                c.m_nCounter = 0;
                if (++c.m_nFlashes >= c.m_nRepeat) c.m_bActive = 0;
            }
            return;
        }
    }
    ++c.m_nCounter;
}
