#pragma once
// A character effect: how a character's picture is distorted while the effect runs. Start-up prepares
// two templates per definition, one running forward and one reversed (start and end values
// exchanged); a character that starts an effect copies one of them.
#include <cstdint>

class cCharaEffectData;

class cCharaEffect {
public:
    // Prepares the template of definition id from the definition table (reversed 0) or from its
    // working copy (reversed 1), exchanging that copy's start and end values as it goes.
    void InitFromDef(int32_t id, int32_t reversed);
    // The prepared values of a template: its definition, values, step, counters and time.
    void CopyFrom(const cCharaEffect& source);
    // Starts definition id: runMode 0 forward, 1 reversed, 2 forward and then back; loop repeats the
    // passes. An id outside the tables is reported and template 0 is used.
    void Start(int32_t id, int32_t runMode, int32_t loop);
    // The next pass: a back-and-forth effect turns round.
    void Restart();
    // One frame; 1 when the effect has ended.
    int Advance();
    // The kind of the running effect, 0 when none runs.
    int32_t Kind() const;

    int16_t m_nId = 0;
    cCharaEffectData* m_pDef = nullptr;
    int32_t m_nRunMode = 0;  // 0 normal, 1 reversed, 2 back and forth
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nPhase = 0;
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    double m_dValue = 0;
    double m_dStep = 0;     // change per frame
    double m_dElapsed = 0;  // tenths of a second, when start and end are equal
    int32_t m_nTime = 0;
    int32_t m_nCounter = 0;
    int32_t m_nCounter2 = 0;
};
