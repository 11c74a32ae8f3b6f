/*
 * Plays a one-shot animation at a stage position. Both ways of creating an effect settle its size,
 * position and stretching, then call Init, which starts the frame sequence. Draw both advances and
 * paints, so it is meant to run once per displayed frame, and its answer of 1 tells the caller
 * that the effect is over.
 */
#include "game/presentation/cEffect.h"

#include <algorithm>

#include "data/database/cDatabase.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "shell/ProgramObjects.h"
#include "shell/SystemIni.h"
#include "support/MathConst.h"
#include "support/Random.h"

namespace {

// Each coordinate of a hit effect moves by up to this many pixels (times the giant size).
constexpr int HIT_JITTER = 4;

// The entry's two surfaces: the picture, and its twin for stretched drawing.
DDSURFACEDATA* EffectSurface(int id, int stretchTwin) { return &vecEffectSD.At(2 * id - 2 + stretchTwin); }

}  // namespace

cEffect::cEffect(int id, double x, double y, int w, int h, int layer, int runFrozen)
    : m_dX(x), m_dY(y), m_nW(w), m_nH(h), m_nLayer(layer), m_bRunFrozen(runFrozen) {
    // The width alone decides about stretching.
    m_bStretch = w != recDatabase.m_vEffect.At(id).m_nCellW ? 1 : 0;
    Init(id);
}

void cEffect::InitAtHit(int id, const HITRECT& a, const HITRECT& b, int scale) {
    const cEffectData& entry = recDatabase.m_vEffect.At(id);
    // An entry that does not grow keeps factor 1, which also keeps its jitter at 4 pixels.
    const int k = entry.m_bScalable ? static_cast<int8_t>(scale) : 1;
    if (entry.m_bScalable && k > 1) {
        m_bStretch = 1;
        m_nW = entry.m_nCellW * k;
        m_nH = entry.m_nCellH * k;
    } else {
        m_bStretch = 0;
        m_nW = entry.m_nCellW;
        m_nH = entry.m_nCellH;
    }
    double left = std::max(a.dLeft, b.dLeft), top = std::max(a.dTop, b.dTop);
    double right = std::min(a.dRight, b.dRight), bottom = std::min(a.dBottom, b.dBottom);
    // Rectangles that do not meet are replaced by a single point at the stage's origin.
    if (left > right || top > bottom) left = top = right = bottom = 0;
    // The edges are inclusive: an overlap from 100 to 109 is 10 wide, so a 32-pixel effect starts
    // at 100 + 5 - 16 = 89.
    m_dX = left + (TruncInt(right - left + 1) >> 1) - (m_nW >> 1);
    m_dY = top + (TruncInt(bottom - top + 1) >> 1) - (m_nH >> 1);
    m_dX += RandRange(-HIT_JITTER * k, HIT_JITTER * k);
    m_dY += RandRange(-HIT_JITTER * k, HIT_JITTER * k);
    m_nLayer = EFFECT_LAYER_FRONT;
    m_bRunFrozen = 0;
    Init(id);
}

void cEffect::Init(int id) {
    m_nId = static_cast<int16_t>(id);
    m_seq.m_vList.assign(1, vecEffectTbl.At(id));
    m_seq.Play(0, 1);
}

int cEffect::Draw(DDSURFACEDATA* target, int frozen) {
    const cVector<ANIMFRAME>& frames = m_seq.m_vList.At(0);
    // An entry without a usable first frame counts as finished at once.
    if (frames.empty() || frames.front().nValue < 0) return 1;
    const int frame = frozen && !m_bRunFrozen ? m_seq.GetFrame() : m_seq.Step();
    if (frame == ANIM_END) return 1;
    const int x = TruncInt(m_dX - lpPlayWorld->m_scrX.m_dPos);
    const int y = TruncInt(m_dY - lpPlayWorld->m_scrY.m_dPos);
    if (!m_bStretch) {
        // Frames lie side by side, so frame 2 of a 48-pixel effect is read from x 96. Ids start at
        // 1: entry 3 owns surfaces 4 and 5.
        DDBlt(target, x, y, m_nW, m_nH, EffectSurface(m_nId, 0), WrapMul(frame, m_nW), 0, BLT_KEYED);
        return 0;
    }
    const cEffectData& entry = recDatabase.m_vEffect.At(m_nId);
    // DirectDraw stretches from video memory only when the settings allow it; otherwise from the twin.
    const int twin = lpDDCon && iniSystem.nDD_VideoStretch ? 0 : 1;
    DDBltStretch(target, x, y, m_nW, m_nH, EffectSurface(m_nId, twin), WrapMul(frame, entry.m_nCellW), 0, entry.m_nCellW,
                 entry.m_nCellH, BLT_KEYED);
    return 0;
}
