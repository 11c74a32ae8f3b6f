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
            m_nEnd = m_nTime = p[0];
            m_dValue = 0;
            m_dStep = 1.0 / 6;
            m_dElapsed = 0;
            m_nCounter = m_nCounter2 = 0;
            break;
        case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        case 9: case 10: case 11: case 12: case 13: case 15: case 16:
            m_nTime = p[0];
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
        m_dStep = 1.0 / 6;
        m_dElapsed = 0;
    }
}
