#pragma once
// A screen effect: how the whole picture of play is transformed while the effect runs. Start-up
// prepares a forward and a reversed template per definition, as for the character effects.
#include <cstdint>

class cScrEffectData;

class cScrEffect {
public:
    // Prepares the template of definition id from the definition table (reversed 0) or from its
    // working copy (reversed 1), exchanging that copy's start and end values as it goes.
    void InitFromDef(int32_t id, int32_t reversed);

    int16_t m_nId = 0;
    cScrEffectData* m_pDef = nullptr;
    int32_t m_nRunMode = 0;
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nPhase = 0;
    double m_dValue = 0;
    double m_dShift = 0;  // the offset of a shake
    double m_dStep = 0;
    int32_t m_nI1 = 0;
    int32_t m_nI2 = 0;
    int32_t m_bTimed = 0;  // start and end are equal: the effect runs for its time alone
    double m_dElapsed = 0;
    int32_t m_nTime = 0;
};
