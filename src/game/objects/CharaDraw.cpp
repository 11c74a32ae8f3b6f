#include <algorithm>
#include <climits>
#include <iterator>

#include "data/BitmapTable.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "game/objects/CharaEffectDraw.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"
#include "support/MathConst.h"

namespace {

// A list's end code that ends an overlay animation.
constexpr int FRAME_END = -4;
// Emblems are 32-pixel cells, 15 to a column.
constexpr int EMBLEM_CELL = 32;
constexpr int EMBLEMS_PER_COLUMN = 15;
// The gauge bars of the accessory bitmap: five bands (background, fill, low fill, lag down, lag up),
// 2 pixels apart from row 208 in a bitmap taller than 208, else 16 apart from row 128; the SP gauge
// in the columns from 64.
constexpr int GAUGE_ROWS_TALL = 208;
constexpr int GAUGE_ROWS_SHORT = 128;
constexpr int GAUGE_SP_COLUMN = 64;
constexpr int GAUGE_HEIGHT = 2;
// The frames of a gauge's animation in which its lag part still shrinks.
constexpr int GAUGE_LAG_FRAMES = 60;

// A status item's low mark; a status list shorter than the five items never marks one.
bool IsLow(int item, int value, int maximum) {
    return item < static_cast<int>(recSystem.m_vStatusItem.size()) && recSystem.IsStatusLow(item, value, maximum);
}

}  // namespace

int cCharaBase::StepAnimFrame(int frozen) {
    if (!frozen) {
        m_seqAnim.Step();
        for (auto it = m_listOverlay.begin(); it != m_listOverlay.end();) {
            if (it->m_bPaused) {
                ++it;
            } else if (it->m_seq.Step() == FRAME_END) {
                // An animation without frames ends here at its first step: its list starts with the end
                // record, which the hold after it keeps.
                it = m_listOverlay.erase(it);
            } else {
                --it->m_nValueA;
                ++it;
            }
        }
    }
    // Cues beat command overlays. Of the cues that are due (their frames played), the most recently
    // due one wins, the one whose count is nearest 0; while none is due, the one due soonest. Of the
    // command overlays the first one.
    const OVERLAYANIM* chosen = nullptr;
    int best = INT_MAX;
    bool due = false;
    for (const OVERLAYANIM& o : m_listOverlay) {
        if (o.m_bPaused) continue;
        if (o.m_nOrigin == OVERLAY_COMMAND) {
            if (!chosen) {
                chosen = &o;
                best = INT_MAX;
            }
        } else if (o.m_nValueA <= 0) {
            if (!due || o.m_nValueA > best) {
                chosen = &o;
                best = o.m_nValueA;
                due = true;
            }
        } else if (!due && o.m_nValueA < best) {
            chosen = &o;
            best = o.m_nValueA;
        }
    }
    return chosen ? chosen->m_seq.GetFrame() : m_seqAnim.GetFrame();
}

int cCharaBase::GetDrawFrameOffset(const DDCOLORPAIR** color) const {
    // The project's bitmap exceptions hold no frames of their own to add (for block characters or
    // invincible ones): the base frame alone.
    *color = nullptr;
    const int offset = m_palDef.m_nGraphicSub;
    if (!m_palDef.m_nInvincible) return offset;
    // An invincible character blinks in the colour its entry names, where Direct3D can colour it.
    const int blink = m_palDef.m_nInvincibleShow;
    if (lpDTCon && BlinkColors() && blink > 0 && blink < static_cast<int>(std::size(tblBlinkColor)))
        *color = &tblBlinkColor[blink];
    return offset;
}

void cCharaBase::PlaceOnScreen() {
    CalcScreenRectOf(*this);
    if (m_bPinScreenX) {
        m_rcScreen[0] = m_nPinScreenX;
        m_rcScreen[2] = m_rcScreen[0] + m_nDrawW - 1;
    }
    if (m_bPinScreenY) {
        m_rcScreen[1] = m_nPinScreenY;
        m_rcScreen[3] = m_rcScreen[1] + m_nDrawH - 1;
    }
}

void cCharaBase::LookupCell(CHARACELL& cell, int frame) const {
    const int offset = GetDrawFrameOffset(&cell.lpColor);
    ChipLookup(cell.src, CHIP_CHARA, m_palDef.m_nGraphicKind, m_palDef.m_nGraphic, offset, this, frame);
}

int cCharaBase::RunEffect(DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw) {
    const int kind = m_CharaEffect.Kind();
    // A kind the program does not know draws plainly.
    const int handler = kind >= 0 && kind < CHARA_EFFECT_KINDS ? kind : 0;
    if (!pfnDrawCharaEffect[handler](*this, target, cell, frozen, draw)) return 0;
    m_CharaEffect.m_nId = 0;
    return 1;
}

void cCharaBase::Draw(DDSURFACEDATA* target, int frozen) {
    const int frame = StepAnimFrame(frozen);
    if (m_palDef.m_bTransparent) {
        TickEffect(frozen);
        return;
    }
    PlaceOnScreen();
    CHARACELL cell;
    LookupCell(cell, frame);
    RunEffect(target, cell, frozen, 1);
    if (m_palDef.m_bMarkShow != 1 || !lpEmblemSD) return;
    const int n = m_palDef.m_nMark;
    const int sx = n / EMBLEMS_PER_COLUMN * EMBLEM_CELL, sy = n % EMBLEMS_PER_COLUMN * EMBLEM_CELL;
    if (GiantFactor() > 1) {
        DDBltStretch(target, m_rcScreen[0], m_rcScreen[1], m_nDrawW, m_nDrawH, lpEmblemSD, sx, sy, EMBLEM_CELL,
                     EMBLEM_CELL, BLT_KEYED);
    } else {
        DDBlt(target, m_rcScreen[0], m_rcScreen[1], EMBLEM_CELL, EMBLEM_CELL, lpEmblemSD, sx, sy, BLT_KEYED);
    }
}

int cCharaBase::DrawDeath(DDSURFACEDATA* target, int frozen) {
    const bool effect = m_CharaEffect.Kind() != 0;
    if (m_bComputer && !effect) return 1;
    if (effect) {
        PlaceOnScreen();
        CHARACELL cell;
        LookupCell(cell, 0);
        const int ended = RunEffect(target, cell, frozen, 1);
        return m_bComputer ? ended : 0;
    }
    if (frozen) return 0;
    // A player's character stays one second after its effect.
    return ++m_nDeathFrames > gameMain.m_nFps ? 1 : 0;
}

void cCharaBase::TickEffect(int frozen) { RunEffect(nullptr, CHARACELL{}, frozen, 0); }

void cCharaBase::DrawHpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_gaugeHP, 0); }

void cCharaBase::DrawSpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_gaugeSP, 1); }

void cCharaBase::DrawGauge(DDSURFACEDATA* target, GAUGEANIM& gauge, int sp) {
    if (m_bDefeated || gauge.nFrames <= 0) return;
    DDSURFACEDATA* bars = &sdBitmap[BMP_ACCESSORY];
    const int x = m_rcScreen[0] + m_nDrawW / 2 - GAUGE_UNITS / 2;
    const int y = m_rcScreen[1] - (sp ? 7 : 3);
    const bool tall = bars->nHeight > GAUGE_ROWS_TALL;
    const int first = tall ? GAUGE_ROWS_TALL : GAUGE_ROWS_SHORT;
    const int band = tall ? 2 : 16;
    const int sx = sp ? GAUGE_SP_COLUMN : 0;
    const bool low = sp ? IsLow(STATUS_ITEM_SP, m_nSP, m_palDef.m_nMaxSp) : IsLow(STATUS_ITEM_HP, m_nHP, m_palDef.m_nMaxHp);
    // A value out of step with its maximum stays inside the gauge.
    const int value = std::clamp(gauge.nValue, 0, GAUGE_UNITS);
    DDBlt(target, x, y, GAUGE_UNITS, GAUGE_HEIGHT, bars, sx, first, BLT_KEYED);
    DDBlt(target, x, y, value, GAUGE_HEIGHT, bars, sx, first + band * (low ? 2 : 1), BLT_KEYED);
    // The lag part shows the last change, shrinking: a gain behind the value's end, a loss after it.
    const int lag = std::clamp(TruncInt(gauge.dChange), -GAUGE_UNITS, GAUGE_UNITS);
    if (lag >= 0) {
        const int w = std::min(lag, value);
        DDBlt(target, x + value - w, y, w, GAUGE_HEIGHT, bars, sx, first + band * 4, BLT_KEYED);
    } else {
        const int w = std::min(-lag, GAUGE_UNITS - value);
        DDBlt(target, x + value, y, w, GAUGE_HEIGHT, bars, sx, first + band * 3, BLT_KEYED);
    }
    if (--gauge.nFrames < GAUGE_LAG_FRAMES) {
        gauge.dChange = 0;
    } else {
        gauge.dChange -= gauge.dStep;
    }
}

cCharaBase* FindObjectById(int id) {
    for (cHero& hero : vecHero)
        if (hero.m_nId == id) return &hero;
    for (cChara& chara : listChara)
        if (chara.m_nId == id) return &chara;
    return nullptr;
}
