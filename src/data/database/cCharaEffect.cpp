/*
 * Runs a character effect frame by frame from prepared templates. InitFromDef turns a definition
 * into a start, an end and a step; Start and Restart copy such a template, and Advance moves the
 * value until it has passed the end. The templates must be built before the first Start.
 */
#include "data/database/cCharaEffect.h"

#include <utility>

#include "data/database/cDatabase.h"

void cCharaEffect::InitFromDef(int32_t id, int32_t reversed) {
    m_nId = static_cast<int16_t>(id);
    cCharaEffectData& def = TemplateDef(recDatabase.m_vCharaEffect, recDatabase.m_vCharaEffectRev, id, reversed);
    m_pDef = &def;
    int32_t* p = def.m_nParam;
    switch (def.m_nKind) {
        case 6:   // 点滅
        case 14:  // 半透明: the value counts the time
            m_nStart = 0;
            // Counts from 0 to the duration by 1/6 a frame: 10 tenths take about 60 frames.
            m_nEnd = m_nTime = p[0];
            m_dValue = 0;
            m_dStep = 1.0 / 6;
            m_dElapsed = 0;
            m_nCounter = m_nCounter2 = 0;
            break;
        case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        case 9: case 10: case 11: case 12: case 13: case 15: case 16:
            m_nTime = p[0];
            // This changes the definition in the working copy, so a second run over the same copy
            // would undo the exchange.
            if (reversed) std::swap(p[1], p[2]);
            m_nStart = p[1];
            m_nEnd = p[2];
            m_dValue = p[1];
            m_dStep = EffectStep(p[1], p[2], p[0]);
            if (def.m_nKind == 4 || def.m_nKind == 5) m_nCounter = 0;
            break;
        default:
            break;
    }
    // A value that does not move lasts the effect's time instead.
    if (def.m_nKind != 0 && m_nStart == m_nEnd) {
        // Kind 0 skips this and keeps its zero step and time, so Advance never ends it.
        m_dStep = 1.0 / 6;
        m_dElapsed = 0;
    }
}

// Leaves id, run mode, loop and direction alone: Restart changes templates without losing them.
void cCharaEffect::CopyFrom(const cCharaEffect& source) {
    m_pDef = source.m_pDef;
    m_nStart = source.m_nStart;
    m_nEnd = source.m_nEnd;
    m_dValue = source.m_dValue;
    m_dStep = source.m_dStep;
    m_dElapsed = source.m_dElapsed;
    m_nTime = source.m_nTime;
    m_nCounter = source.m_nCounter;
    m_nCounter2 = source.m_nCounter2;
}

void cCharaEffect::Start(int32_t id, int32_t runMode, int32_t loop) {
    CopyFrom((runMode == 1 ? vecCharaEffectTbl2 : vecCharaEffectTbl).At(id));
    m_bReversed = runMode == 1 ? 1 : 0;
    m_nId = static_cast<int16_t>(id);
    m_nRunMode = runMode;
    m_bLoop = loop;
    m_nPhase = 0;
}

void cCharaEffect::Restart() {
    if (m_nRunMode == 2) m_bReversed = !m_bReversed;
    CopyFrom((m_bReversed ? vecCharaEffectTbl2 : vecCharaEffectTbl).At(m_nId));
    m_nPhase = 0;
}

int cCharaEffect::Advance() {
    // Equality with the end still counts as running; only passing it ends the pass.
    if (m_nStart == m_nEnd) {
        m_dElapsed += m_dStep;
        if (m_dElapsed <= m_nTime) return 0;
    } else if (m_nEnd < m_nStart) {
        m_dValue -= m_dStep;
        if (m_dValue >= m_nEnd) return 0;
    } else {
        m_dValue += m_dStep;
        if (m_dValue <= m_nEnd) return 0;
    }
    // A back-and-forth effect turns round after its forward pass; a looping one starts again.
    if (m_bLoop || (m_nRunMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}

int32_t cCharaEffect::Kind() const { return m_nId && m_pDef ? m_pDef->m_nKind : 0; }
