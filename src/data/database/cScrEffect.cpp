/*
 * Runs a screen effect from templates that InitFromDef prepares, one forward and one reversed per
 * definition. Start copies a template, Advance moves its value once per call, and Restart copies
 * the next one when a pass is over and another follows. Unlike the character version, Advance gets
 * the bounds and the step from its caller.
 */
#include "data/database/cScrEffect.h"

#include <utility>

#include "data/database/cDatabase.h"
#include "support/MathConst.h"

void cScrEffect::InitFromDef(int32_t id, int32_t reversed) {
    m_nId = static_cast<int16_t>(id);
    m_bTimed = 0;
    cScrEffectData& def = TemplateDef(recDatabase.m_vScrEffect, recDatabase.m_vScrEffectRev, id, reversed);
    m_pDef = &def;
    int32_t* p = def.m_nParam;
    switch (def.m_nKind) {
        case 1:  // 移動: from (p1, p2) to (p3, p4), the value counting the time
            if (reversed) {
                // A move from (0, 0) to (640, 0) becomes one from (640, 0) to (0, 0), written into
                // the working copy.
                std::swap(p[1], p[3]);
                std::swap(p[2], p[4]);
            }
            m_dValue = 0;
            m_dStep = 1.0 / 6;
            m_nI1 = p[1];
            m_nI2 = p[2];
            break;
        case 2:
        case 3:  // 振動
            // These kinds have no start and end to exchange, so the reversed template equals the
            // forward one.
            m_dValue = 0;
            m_dShift = 0;
            m_dStep = 1.0 / 6;
            m_nI1 = 0;
            break;
        case 8:  // 点滅
            m_dValue = 0;
            m_dStep = 1.0 / 6;
            m_nI1 = m_nI2 = 0;
            break;
        case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13:
            if (reversed) std::swap(p[1], p[2]);
            m_dValue = p[1];
            m_dStep = EffectStep(p[1], p[2], p[0]);
            if (def.m_nKind == 6 || def.m_nKind == 7) m_nI1 = 0;
            // Without a distance EffectStep gives 0 and the value would never pass its end, so
            // elapsed time ends the effect: p[0] = 10 takes about 60 frames.
            if (p[1] == p[2]) {
                m_bTimed = 1;
                m_dElapsed = 0;
                m_nTime = p[0];
                m_dStep = 1.0 / 6;
            }
            break;
        default:
            break;
    }
}

void cScrEffect::CopyFrom(const cScrEffect& source) {
    m_pDef = source.m_pDef;
    m_dValue = source.m_dValue;
    m_dShift = source.m_dShift;
    m_dStep = source.m_dStep;
    m_nI1 = source.m_nI1;
    m_nI2 = source.m_nI2;
    m_bTimed = source.m_bTimed;
    m_dElapsed = source.m_dElapsed;
    m_nTime = source.m_nTime;
}

void cScrEffect::Start(int32_t id, int32_t runMode, int32_t loop) {
    CopyFrom((runMode == 1 ? vecScrEffectTbl2 : vecScrEffectTbl).At(id));
    m_bReversed = runMode == 1 ? 1 : 0;
    m_nId = static_cast<int16_t>(id);
    m_nRunMode = runMode;
    m_bLoop = loop;
    m_nPhase = 0;
}

void cScrEffect::Restart() {
    // The direction turns before the copy, because it selects the template.
    if (m_nRunMode == 2) m_bReversed = !m_bReversed;
    CopyFrom((m_bReversed ? vecScrEffectTbl2 : vecScrEffectTbl).At(m_nId));
    m_nPhase = 0;
}

int cScrEffect::Advance(int32_t a, int32_t b, double step) {
    if (m_bTimed) {
        m_dElapsed += m_dStep;
        if (m_dElapsed <= m_nTime) return 0;
    } else if (b < a) {
        m_dValue -= step;
        // The test uses the TruncInt result, while m_dValue keeps its fraction for the next frame.
        if (TruncInt(m_dValue) >= b) return 0;
    } else {
        m_dValue += step;
        if (b >= TruncInt(m_dValue)) return 0;
    }
    // A back-and-forth effect turns round after its forward pass; a looping one starts again.
    if (m_bLoop || (m_nRunMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}

int32_t cScrEffect::Kind() const { return m_nId && m_pDef ? m_pDef->m_nKind : 0; }
